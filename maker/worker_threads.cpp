// Worker threads for the maker: std::thread on the host, Win32 threads in the Windows build.
#include "maker/worker_threads.h"

// MinGW-w64's win32 thread model, which the Windows build uses, has no
// std::thread and no std::mutex, so that build calls the system directly.
#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#include <thread>
#endif

#ifdef _WIN32

int machine_threads()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? (int)info.dwNumberOfProcessors : 1;
}

struct ThreadStart {
    void (*work)(void*);
    void* context;
};

static DWORD WINAPI thread_entry(void* start)
{
    ThreadStart* s = (ThreadStart*)start;
    s->work(s->context);
    return 0;
}

void run_on_threads(int count, void (*work)(void* context), void* context)
{
    ThreadStart start = { work, context };
    HANDLE* threads = new HANDLE[count > 1 ? count : 1];
    for (int i = 1; i < count; ++i)
        threads[i] = CreateThread(nullptr, 0, thread_entry, &start, 0, nullptr);
    work(context);
    // A thread the system refused leaves its share to the others, since the
    // work is handed out one piece at a time.
    for (int i = 1; i < count; ++i) {
        if (threads[i]) {
            WaitForSingleObject(threads[i], INFINITE);
            CloseHandle(threads[i]);
        }
    }
    delete[] threads;
}

WorkerLock::WorkerLock() : system_lock_(new CRITICAL_SECTION)
{
    InitializeCriticalSection((CRITICAL_SECTION*)system_lock_);
}

WorkerLock::~WorkerLock()
{
    DeleteCriticalSection((CRITICAL_SECTION*)system_lock_);
    delete (CRITICAL_SECTION*)system_lock_;
}

void WorkerLock::take()
{
    EnterCriticalSection((CRITICAL_SECTION*)system_lock_);
}

void WorkerLock::give_back()
{
    LeaveCriticalSection((CRITICAL_SECTION*)system_lock_);
}

#else

int machine_threads()
{
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? (int)count : 1;
}

void run_on_threads(int count, void (*work)(void* context), void* context)
{
    std::thread* threads = new std::thread[count > 1 ? count : 1];
    for (int i = 1; i < count; ++i)
        threads[i] = std::thread(work, context);
    work(context);
    for (int i = 1; i < count; ++i)
        threads[i].join();
    delete[] threads;
}

WorkerLock::WorkerLock() : system_lock_(new std::mutex) {}

WorkerLock::~WorkerLock()
{
    delete (std::mutex*)system_lock_;
}

void WorkerLock::take()
{
    ((std::mutex*)system_lock_)->lock();
}

void WorkerLock::give_back()
{
    ((std::mutex*)system_lock_)->unlock();
}

#endif
