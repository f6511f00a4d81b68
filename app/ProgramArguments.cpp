#include "app/ProgramArguments.h"

#include "files/GroupFile.h"

namespace quillrow {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& lowerPrefix)
{
    if (text.size() < lowerPrefix.size()) {
        return false;
    }
    for (size_t i = 0; i < lowerPrefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerPrefix[i]) {
            return false;
        }
    }
    return true;
}

// "scheme://...": letters, digits, "+", "-" or "." after a first letter, then "://".
bool looksLikeUrl(const std::string& text)
{
    const size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    for (size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> localPathOfFileUrl(const std::string& url)
{
    const std::string scheme = "file://";
    if (!startsWithIgnoringCase(url, scheme)) {
        return std::nullopt;
    }
    const size_t pathStart = url.find('/', scheme.size());
    if (pathStart == std::string::npos) {
        return std::nullopt;
    }
    const std::string host = url.substr(scheme.size(), pathStart - scheme.size());
    const std::string localhost = "localhost";
    if (!host.empty() && !(host.size() == localhost.size() && startsWithIgnoringCase(host, localhost))) {
        return std::nullopt;
    }
    std::string path;
    for (size_t i = pathStart; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '?' || c == '#') {
            break;
        }
        if (c != '%') {
            path.push_back(c);
            continue;
        }
        const int high = i + 2 < url.size() ? hexValue(url[i + 1]) : -1;
        const int low = i + 2 < url.size() ? hexValue(url[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        path.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return path;
}

ProgramArguments parseProgramArguments(const std::vector<std::string>& args)
{
    ProgramStart start;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (arg.empty()) {
            return ProgramUsageError{"an empty file name"};
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            return ProgramHelpRequested{};
        }
        if (!optionsEnded && arg[0] == '-' && arg != "-") {
            return ProgramUsageError{"unknown option " + arg};
        }
        std::string name = arg;
        if (looksLikeUrl(arg)) {
            const std::optional<std::string> local = localPathOfFileUrl(arg);
            if (!local) {
                return ProgramUsageError{arg + ": only files on this computer can be opened"};
            }
            name = *local;
        }
        if (start.file) {
            start.ignored.push_back(arg);
        } else {
            start.file = absoluteName(name);
        }
    }
    return start;
}

const char* programUsage()
{
    return "Usage: quillrow [FILE]\n"
           "Measures shot groups. FILE, a group file (.qrw) or a scanned target (.bmp), is\n"
           "opened as File > Open opens it.\n";
}

} // namespace quillrow
