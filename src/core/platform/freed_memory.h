#pragma once

// Hands the memory this process has freed back to the system where the allocator keeps it
// (glibc keeps freed pages between live ones in its heap; a large download leaves hundreds of
// megabytes of them). Takes a few milliseconds for a large heap; a no-op elsewhere.
void returnFreedMemory();

// Sets the allocator up for this program, before any thread starts. A start reads a large
// store on several threads at once: large blocks stay in the heaps instead of being mapped and
// unmapped one by one (each change of the process's mappings stops every thread for a
// moment). The threads share four heaps instead of one each: memory a download's workers free
// in heaps of their own stayed resident beside what they still hold, and a heap grown with a
// large pad kept it too (a fresh link took ≈ 1.25–1.5 × the memory of a restart of the same
// till; with four shared heaps and no pad ≈ 0.95 ×, the start as fast). A no-op elsewhere.
void tuneAllocator();
