// Worker threads for the maker: how many the machine runs at once, running a job on several, and a lock.
#pragma once

// The number of threads the machine runs at once (its logical processors),
// at least 1.
int machine_threads();

// Runs work(context) on count threads at once, the calling thread among
// them, and returns when every one has returned; count below 1 counts as 1.
// The threads share context, so work must guard what they change together.
void run_on_threads(int count, void (*work)(void* context), void* context);

// A lock that one thread at a time holds; the thread that takes it must
// give it back.
class WorkerLock {
public:
    WorkerLock();
    ~WorkerLock();
    WorkerLock(const WorkerLock&) = delete;
    WorkerLock& operator=(const WorkerLock&) = delete;

    void take();
    void give_back();

private:
    void* system_lock_;
};
