#pragma once
// A load's source read ahead: a table or query on a connection other than
// the target's is read on a worker thread while the load maps and sends the
// rows read before, so that the source's reading and the target's inserts
// overlap.
//
// The first row is read on the caller's thread, as without the worker (the
// first fetch may do the query's work, and it waits with the windows
// alive). The rows after it are read in chunks of at most read_ahead_rows
// rows and read_ahead_bytes bytes of values; the worker waits while
// read_ahead_chunks chunks, or chunks of read_ahead_waiting_bytes bytes,
// wait beyond the one being handed out (a batch the target takes at once
// is read ahead while the one before is sent). A chunk's rows are handed
// out in their order, each as the source itself would have given it (its
// values, flags, numbers, its note and why it is bad), and so are the end
// and a failure. The long-value files of a row are removed when the next
// row is asked for, and those of rows never handed out when the source
// closes.
//
// An abort is the caller's to see: it stops asking, and closing the source
// waits for the worker's current fetch to end.
//
// UI thread only (the worker is this class's own).
#include <cstddef>
#include <memory>

#include "loader/load_source.h"

namespace vyx {

// The most rows and value bytes of one chunk read ahead, and of the chunks
// that wait.
constexpr std::size_t read_ahead_rows = 256;
constexpr std::size_t read_ahead_bytes = std::size_t{1} << 20;
constexpr std::size_t read_ahead_chunks = 32;
constexpr std::size_t read_ahead_waiting_bytes = std::size_t{8} << 20;

// source read ahead on a worker thread; status_line: the caller has a
// status line, which shows the rows read so far as the source's own fetch
// shows them.
std::unique_ptr<load_source> read_ahead(std::unique_ptr<load_source> source, bool status_line);

}  // namespace vyx
