#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace quillrow {

// The progress line of quillrow-report, "\r<done>/<total> files", on a terminal only and
// only for many files; it is rewritten at most every kProgressInterval and cleared before
// anything else is written and at the end, so that no other text lands on it.
class ProgressLine {
public:
    static constexpr int kLeastFiles = 50;
    static constexpr std::chrono::milliseconds kProgressInterval{100};

    ProgressLine(int totalFiles, bool onTerminal)
        : total_(totalFiles), active_(onTerminal && totalFiles >= kLeastFiles)
    {}
    bool active() const { return active_; }
    // The text to write for done files at time now, or nothing: inactive, or the line
    // was written less than kProgressInterval ago.
    std::optional<std::string> update(int done, std::chrono::steady_clock::time_point now);
    // The text that blanks what was written last and puts the cursor back at the line's
    // start; empty when the line holds nothing.
    std::string clear();

private:
    int total_;
    bool active_;
    bool written_ = false; // ever
    bool showing_ = false; // now
    std::chrono::steady_clock::time_point last_;
    size_t width_ = 0;
};

// The output streams of a run with a progress line on err. While the line is active,
// whatever else is written on err, and on out when out shows on the same terminal, first
// clears it; the line is cleared at the end too, also when the run stops on an error that
// escapes it.
class ProgressStreams {
public:
    ProgressStreams(int totalFiles, bool progressOnTerminal, bool reportsOnTerminal, std::ostream& out,
                    std::ostream& err);
    ~ProgressStreams() { clear(); }
    ProgressStreams(const ProgressStreams&) = delete;
    ProgressStreams& operator=(const ProgressStreams&) = delete;

    // The streams to write the reports and the messages on.
    std::ostream& out() { return out_; }
    std::ostream& err() { return err_; }
    // Shows that done files are finished, unless the line was written a moment ago.
    void show(size_t done);
    // Blanks the line if it shows.
    void clear();

private:
    // Hands every write on to another stream buffer, first calling beforeWrite.
    class NotifyingStreambuf : public std::streambuf {
    public:
        NotifyingStreambuf(std::streambuf* target, std::function<void()> beforeWrite)
            : target_(target), beforeWrite_(std::move(beforeWrite))
        {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override { return target_->pubsync(); }

    private:
        std::streambuf* target_;
        std::function<void()> beforeWrite_;
    };

    ProgressLine line_;
    std::ostream& realOut_;
    std::ostream& realErr_;
    NotifyingStreambuf outBuffer_;
    NotifyingStreambuf errBuffer_;
    std::ostream guardedOut_;
    std::ostream guardedErr_;
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace quillrow
