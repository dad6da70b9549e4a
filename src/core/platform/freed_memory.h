#pragma once

// Hands the memory this process has freed back to the system where the allocator keeps it
// (glibc keeps freed pages between live ones in its heap; a large download leaves hundreds of
// megabytes of them). Takes a few milliseconds for a large heap; a no-op elsewhere.
void returnFreedMemory();
