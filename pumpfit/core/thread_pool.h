// Independent tasks run side by side on the one pool of threads of the process: the curves of
// a Jacobian, the trials of a start, the searches from several starts, the fits across a
// parameter's range. The calls nest (a fit across the range runs its searches side by side,
// each search its curves), and all of them share the pool, so a process never has more threads
// than the machine has cores, however deep the nesting. Each task writes only its own results.
#pragma once

#include <functional>

namespace pumpfit {

// Calls task(i) for i = 0 .. count - 1 (none for count <= 0) and returns when every call has
// returned: on the calling thread and on the pool's threads that are free. A caller that waits
// for the last of its tasks runs other queued tasks meanwhile, so nested calls cannot deadlock.
// The first exception a task throws is thrown again here, after the other tasks have run.
void sideBySide(int count, const std::function<void(int)>& task);

// The threads of the pool besides the callers': the machine's cores less one, as the caller
// works too (none on a machine of one core). They start at the first call with work for them.
int poolThreads();

}  // namespace pumpfit
