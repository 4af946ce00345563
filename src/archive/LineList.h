// A text file read through the archive manager and split into its
// non-empty lines, trimmed of white space at both ends.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

class CLineList {
public:
    virtual ~CLineList() = default;

    // FALSE when the file cannot be read (the previous lines stay).
    BOOL Load(const char* relativePath);
    // Splits text the same way (a NUL ends the text).
    void SetText(const char* text, size_t length);

    int GetCount() const { return static_cast<int>(lines_.size()); }
    const std::string& GetLine(int i) const { return lines_[static_cast<size_t>(i)]; }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};
