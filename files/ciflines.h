// The text of a CIF import file: read whole into memory, then handed out as lines, a text field
// between semicolon lines coming as one entry with its text.
#ifndef VELDRIX_FILES_CIFLINES_H
#define VELDRIX_FILES_CIFLINES_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// A line of the file, with the text fields between semicolon lines marked.
struct CifLine {
    std::string_view text;   // the raw line, in the text of the file
    bool field;              // the line opens a text field; fieldvalue holds its text
    std::string fieldvalue;
};

// The lines of the import file in order, read from its whole text in memory; a text field
// between semicolon lines comes as one entry with its text. Lines end as the import line
// reader ends them (LF, CR, CR LF or LF CR), and a line longer than IMPMAXLINE ends the import
// as it does there, the stream put where that reader would have stopped so that the refusal
// names the same line.
class CifLineSource {
public:
    CifLineSource(std::string_view text, size_t from) : text_(text), pos_(from) {}

    bool next(CifLine& l);

    // The number of the last line read (1 for the first).
    long line() const { return line_; }

private:
    std::string_view text_;
    size_t pos_;
    long line_ = 0;
    std::string_view rest_;
    bool haverest_ = false;
    // The next LF and CR at or after pos_ (npos: none left), each searched again only once
    // passed, so that the whole text is searched once for each.
    size_t lf_ = 0, cr_ = 0;
    bool lfknown_ = false, crknown_ = false;

    size_t nextof(char c, size_t& at, bool& known) const;
    bool readline(std::string_view& out);
};

// The whole import file, from its start, read into one block sized from the file (on huge
// pages when large): one read instead of a call per character. A read error ends the text, as
// the end of the file would. The stream is left at its end.
class CifFileText {
public:
    CifFileText() = default;
    CifFileText(const CifFileText&) = delete;
    CifFileText& operator=(const CifFileText&) = delete;
    ~CifFileText();

    void read(FILE* f);
    std::string_view text() const { return data_ ? std::string_view(data_, size_) : std::string_view(); }
    // Gives the text's room back; text() is empty from here on.
    void release();

private:
    char* data_ = nullptr;
    size_t size_ = 0, cap_ = 0;

    bool grow(size_t cap);
};

#endif
