#pragma once

namespace zestrons {

// Makes the C library map every large block (pictures, sounds, the GL driver's scratch space)
// on its own and give it back to the system when it is freed, while the heap keeps the free
// space at its top that the renderer reuses every frame. Called once, first thing in main.
void KeepLargeBlocksOffHeap();

}  // namespace zestrons
