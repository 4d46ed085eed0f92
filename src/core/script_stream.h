#pragma once
// A script file read as a stream of lines: the lines come from a buffer
// refilled from the file, so a statement of a hundred megabytes costs its
// own text while it runs, not the whole file's as well.
//
// The bytes become text as script_text_of (files.h) makes them: UTF-16LE
// with its mark becomes UTF-8, a UTF-8 mark is dropped, any other bytes
// stay as they are. Lines end at CR LF, LF or a CR alone, also where a
// line end falls on a refill.
//
// The file stays open while the stream lives and every read takes its
// bytes from that open file, so a script renamed over or removed while it
// runs runs on as it was when it was opened. A script that fits in one
// buffer is read once, at open. A longer one written over in place while
// it runs is not read on (its size or time of change differ from those at
// open): what follows would be another script's text.
//
// UI thread only (holds_nul lets window events run between buffers).
#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

namespace vyx {

// How much of a script file is read at a time, unless a caller says.
constexpr std::size_t script_buffer_size = std::size_t{1} << 20;

class script_stream {
  public:
    // buffer_size: bytes read from the file at a time (at least 1).
    explicit script_stream(std::size_t buffer_size = script_buffer_size);
    ~script_stream();
    script_stream(script_stream&& other) noexcept;
    script_stream& operator=(script_stream&&) = delete;
    script_stream(const script_stream&) = delete;
    script_stream& operator=(const script_stream&) = delete;

    // Opens the file and reads its mark and first buffer: "" or the
    // system's text of why it cannot be read. A file of no size (an empty
    // file, a fifo) holds no text.
    std::string open(const std::string& path);

    // True when the text holds a NUL character anywhere. The whole text is
    // looked through, window events running after each buffer (abort_flag
    // is cleared first; when it becomes set the scan stops and error() says
    // so); reading then starts again from the text's start.
    bool holds_nul();

    // Reads the next line into line, without its line end, and that line
    // end as the text holds it into line_end ("" when the text ends without
    // one). True when no byte of the text follows it: the line read is the
    // last (an empty text reads as one empty line). A failed read ends the
    // text there, and error() says why.
    bool read_line(std::string& line, std::string& line_end);

    // A stream over the same open file, from the start of its text.
    script_stream reread() const;

    // Why the text ended before the file's end ("" when it did not): the
    // system's text of a failed read, an abort of holds_nul, or that the
    // file was written over while it was read.
    const std::string& error() const { return error_; }

  private:
    // Adds text after the unread rest of buf_; false when the file has no
    // more (at its end, or on an error).
    bool refill();
    // Turns the UTF-16LE units of raw_ into UTF-8 text at the end of buf_,
    // keeping back a unit or byte whose partner may come in the next read.
    void convert_units();
    void restart();

    int fd_ = -1;
    std::string path_;
    std::size_t buffer_size_;
    off_t text_start_ = 0;  // the file offset after the mark
    off_t next_read_ = 0;   // where the next read starts
    bool at_end_ = false;   // the file's end was read
    bool utf16_ = false;
    bool read_again_ = false;  // a buffer was dropped since the text's start
    // The file's size and time of change at open, in nanoseconds.
    off_t size_ = 0;
    std::int64_t changed_ns_ = 0;
    std::string buf_;  // text; what is before pos_ has been read
    std::size_t pos_ = 0;
    std::string raw_;  // UTF-16LE bytes not yet made text
    std::string error_;
};

}  // namespace vyx
