#pragma once
// The main of every benchmark program: the SDL backend's platform table in place, then
// Google Benchmark's own main.
#include <benchmark/benchmark.h>

#include "sdl/sdl_platform.h"

#define FG_BENCHMARK_MAIN()                                     \
  int main(int argc, char** argv) {                             \
    fg::UsePlatform(fg::SdlPlatform());                         \
    ::benchmark::Initialize(&argc, argv);                       \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) { \
      return 1;                                                 \
    }                                                           \
    ::benchmark::RunSpecifiedBenchmarks();                      \
    ::benchmark::Shutdown();                                    \
    return 0;                                                   \
  }                                                             \
  static_assert(true, "")
