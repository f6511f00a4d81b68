// The group file reader: never more than 32 shots, every one finite, within
// kMaxCoordinate and kept, gKeptCount equal to the kept flags, and a message on failure.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "MemoryFile.h"
#include "files/GroupFile.h"

using quillrow::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = quillrow::fuzz::memoryFile(data, size);
    // A read into no shots, and into a state that already holds some: the shots read go
    // after those held, never beyond the limit.
    for (const int held : {0, 30}) {
        quillrow::ProgramState g;
        for (int i = 0; i < held; ++i) {
            g.gShotX[static_cast<std::size_t>(i)] = i;
            g.gShotY[static_cast<std::size_t>(i)] = -i;
            g.gShotFlag[static_cast<std::size_t>(i)] = quillrow::kKept;
        }
        g.gShotCount = static_cast<std::int16_t>(held);
        std::string header = "stale";
        const quillrow::GroupReadSummary result = quillrow::readGroupFile(path, g, header);

        require(g.gShotCount >= held && g.gShotCount <= quillrow::kMaxShots);
        int kept = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(g.gShotCount); ++i) {
            require(std::isfinite(g.gShotX[i]) && std::isfinite(g.gShotY[i]));
            require(std::fabs(g.gShotX[i]) <= quillrow::kMaxCoordinate);
            require(std::fabs(g.gShotY[i]) <= quillrow::kMaxCoordinate);
            require(g.gShotFlag[i] == quillrow::kKept);
            ++kept;
        }
        require(g.gKeptCount == kept);
        require(result.outcome || !result.outcome.message().empty());
        require(header.size() <= quillrow::kMaxLineLength);
        require(header.find_first_of("\r\n") == std::string::npos);
        require(size != 0 || header.empty());
    }
    return 0;
}
