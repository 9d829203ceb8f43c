#pragma once

namespace zestrons {

// Makes the C library map every large block (pictures, sounds, the GL driver's scratch space)
// on its own and give it back to the system when it is freed. Called once, first thing in main.
void KeepLargeBlocksOffHeap();

}  // namespace zestrons
