/*
 * Builds the "\r<done>/<total> files" text and keeps other output from landing on it.
 * ProgressLine::update limits how often the line is redrawn and records the widest text, so that
 * clear can blank it with that many spaces. ProgressStreams puts a NotifyingStreambuf in front of
 * the real out and err buffers, so that every write first calls clear. show writes the line
 * straight to the real err stream, so drawing the line does not clear it again.
 */
#include "app/ProgressLine.h"

#include <algorithm>
#include <utility>

namespace quillrow {

std::optional<std::string> ProgressLine::update(int done, std::chrono::steady_clock::time_point now)
{
    // The first update always passes because written_ is still false. Later updates are dropped
    // within the interval: if the last one was at 0 ms and now is 60 ms, nothing is returned.
    if (!active_ || (written_ && now - last_ < kProgressInterval)) {
        return std::nullopt;
    }
    written_ = true;
    showing_ = true;
    last_ = now;
    std::string text = std::to_string(done).append("/").append(std::to_string(total_)).append(" files");
    // Keeps the widest text seen, so a shorter later text cannot leave characters behind: "9/120
    // files" is 11 wide, then "10/120 files" raises the width to 12.
    width_ = std::max(width_, text.size());
    return std::string("\r").append(text);
}

std::string ProgressLine::clear()
{
    if (!showing_) {
        return {};
    }
    showing_ = false;
    return std::string("\r").append(width_, ' ').append("\r");
}

ProgressStreams::NotifyingStreambuf::int_type ProgressStreams::NotifyingStreambuf::overflow(int_type c)
{
    // An end-of-file value asks only for a flush. It reports success without writing or clearing
    // the line.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    // Clears before the target sees any byte, so the text starts at the beginning of a blank line.
    beforeWrite_();
    return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize ProgressStreams::NotifyingStreambuf::xsputn(const char* s, std::streamsize n)
{
    beforeWrite_();
    return target_->sputn(s, n);
}

ProgressStreams::ProgressStreams(int totalFiles, bool progressOnTerminal, bool reportsOnTerminal,
                                 std::ostream& out, std::ostream& err)
    : line_(totalFiles, progressOnTerminal), realOut_(out), realErr_(err),
      outBuffer_(out.rdbuf(), [this] { clear(); }), errBuffer_(err.rdbuf(), [this] { clear(); }),
      guardedOut_(&outBuffer_), guardedErr_(&errBuffer_),
      out_(line_.active() && reportsOnTerminal ? guardedOut_ : realOut_),
      err_(line_.active() ? guardedErr_ : realErr_)
{}

void ProgressStreams::show(size_t done)
{
    // The count is narrowed to int to match update.
    if (const auto text = line_.update(static_cast<int>(done), std::chrono::steady_clock::now())) {
        // The reports written so far come first, or they would land on the line.
        realOut_.flush();
        // realErr_ bypasses the notifying buffer, so writing the line does not call clear and
        // erase it.
        realErr_ << *text << std::flush;
    }
}

void ProgressStreams::clear()
{
    const std::string blank = line_.clear();
    if (!blank.empty()) {
        realErr_ << blank << std::flush;
    }
}

} // namespace quillrow
