#pragma once

// Gives memory the program no longer uses back to the system, then lets pending
// window events run.
namespace ClearMemoryHelper {

void ClearMemory();

} // namespace ClearMemoryHelper
