// The standard headers most of the tree includes, read from a precompiled
// header by the clang, tsan and test builds (cmake/KvClangPch.cmake reads the
// includes of this file) and by the fuzz targets (scripts/fuzz-cxx compiles
// this file).
// Only standard headers belong here, one include a line: a header of ours
// would let a file that forgets to include it compile in those builds.
#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>
