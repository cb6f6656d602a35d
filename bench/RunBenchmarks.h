// The end of every benchmark program's main, once its application object
// and any special modes are dealt with: run the benchmarks the command line
// names, refusing arguments the library does not know.
#pragma once

#include <benchmark/benchmark.h>

namespace pix {

inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace pix
