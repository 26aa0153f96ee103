#include "ClearMemoryHelper.h"

#include <QCoreApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ClearMemoryHelper {

void ClearMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    QCoreApplication::processEvents();
}

} // namespace ClearMemoryHelper
