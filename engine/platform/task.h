// platform/task: one way to run a piece of work off the main thread where the target has
// threads, and in line where it has none; the caller polls the future either way.
#pragma once

#include <exception>
#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

#include "engine/platform/host.h"

namespace engine {

// Runs work here and now; the future holds its result, or the exception it threw.
template <class Work>
std::future<std::invoke_result_t<Work>> RunTaskInLine(Work& work) {
    using Result = std::invoke_result_t<Work>;
    std::promise<Result> done;
    try {
        if constexpr (std::is_void_v<Result>) {
            work();
            done.set_value();
        } else {
            done.set_value(work());
        }
    } catch (...) {
        done.set_exception(std::current_exception());
    }
    return done.get_future();
}

// Starts work on a thread of its own, or runs it here (the future is then ready at once) when
// the target has no threads or none can be had.
template <class Work>
std::future<std::invoke_result_t<Work>> RunTask(Work work) {
    if (host::WorkerThreadsAvailable()) {
        try {
            return std::async(std::launch::async, work);
        } catch (const std::system_error&) {
        }
    }
    return RunTaskInLine(work);
}

}  // namespace engine
