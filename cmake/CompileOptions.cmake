# One target that every target of the project links: language level, warnings,
# and the Qt settings that keep string conversions explicit.
add_library(mohe_options INTERFACE)
target_compile_features(mohe_options INTERFACE cxx_std_20)
target_compile_options(mohe_options INTERFACE -Wall -Wextra)
target_compile_definitions(mohe_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_USE_QSTRINGBUILDER
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_include_directories(mohe_options INTERFACE ${CMAKE_BINARY_DIR}/generated)
