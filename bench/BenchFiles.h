#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quillrow::bench {

// A folder of the benchmarks' own in the temporary folder, removed at exit.
inline const std::filesystem::path& benchFolder()
{
    struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("quillrow-bench-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Runs a program with its arguments and extra environment entries ("NAME=value"), its
// standard output going to outputFile ("/dev/null" to drop it); returns its exit status,
// or -1 when it could not run or ended by a signal.
int runProgram(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment, const std::string& outputFile);

// As runProgram, and cpuSeconds gets the user and system time that the program and its
// children took, start-up included.
int runProgramTimed(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, const std::string& outputFile,
                    double& cpuSeconds);

} // namespace quillrow::bench
