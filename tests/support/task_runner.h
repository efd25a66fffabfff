// Runs test code on the thread of a real task, so that messages carry that task's id.
#pragma once
#include "lsvc/l_types.h"
#include <functional>

// Runs fn as task id (its body is replaced by one that serves such calls; the task is
// started on first use and then kept) and returns once fn has returned. Pick ids of tasks
// the test program does not otherwise start.
void RunAsTask(TASK id, const std::function<void()>& fn);
