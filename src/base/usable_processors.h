#pragma once

#include <cstddef>

namespace orlune {

// The number of processors this thread may run on (its affinity mask, as
// taskset or a container's CPU set narrows it), at least 1. Unlike
// std::thread::hardware_concurrency, which counts every processor online,
// it is how many threads can make progress side by side.
std::size_t usableProcessorCount();

}  // namespace orlune
