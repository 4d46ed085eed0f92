// A file read ahead while a load's statement runs hands out the same
// records, in the same order, as the file read record by record: bad and
// blank lines, a value over several lines, a note, and a read error at its
// own place, after the rows before it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/startup.h"
#include "loader/load_options.h"
#include "loader/load_source.h"
#include "loader/read_ahead_source.h"
#include "support/test_env.h"

namespace vyx {
namespace {

// What the load reads of one record.
struct seen {
    read_status status;
    std::string err, raw, bad, note;
    bool blank;
    std::vector<std::string> values;
    bool operator==(const seen&) const = default;
};

seen next_of(load_source& s) {
    seen r;
    r.status = s.next(r.err);
    r.raw = s.raw;
    r.bad = s.bad;
    r.note = s.note;
    s.note.clear();
    r.blank = s.blank;
    r.values = s.values;
    return r;
}

class load_read_ahead : public test::settings_test {
  protected:
    std::unique_ptr<load_source> open(const std::string& text) {
        const std::string path = dir_.file("in.csv");
        test::write_file_bytes(path, text);
        load_options o;
        o.source = "F";
        o.filename = path;
        o.delim = ",";
        o.sdelim = "\"";
        std::string err;
        bool fatal = false;
        std::unique_ptr<load_source> src = open_load_source(o, 0, 0, 0, nullptr, {}, err, fatal);
        EXPECT_TRUE(src) << err;
        return src;
    }
};

TEST_F(load_read_ahead, hands_out_the_records_as_the_file_gives_them) {
    // A line of more fields than a row may have stops the reading there.
    cache_size = 5;
    std::string text = "1,a\n\n2,\"two\nlines\"\n3,\"open\n4,d\n";
    for (int k = 5; k < 1300; ++k) text += std::to_string(k) + ",x" + std::to_string(k) + "\n";
    text += "1,2,3,4,5,6\n9,after\n";
    std::vector<seen> plain;
    {
        std::unique_ptr<load_source> src = open(text);
        do plain.push_back(next_of(*src));
        while (plain.back().status == read_status::row);
    }
    ASSERT_EQ(plain.back().status, read_status::failed);
    ASSERT_GT(plain.size(), read_ahead_source::most_records + 5);
    // Read ahead at every turn, a few records or as many as it takes.
    for (const int turn : {3, 1000000}) {
        read_ahead_source ahead(open(text));
        std::vector<seen> got;
        for (std::size_t k = 0; k < plain.size(); ++k) {
            int left = turn;
            ahead.read_ahead([&left] { return left-- <= 0; });
            got.push_back(next_of(ahead));
        }
        EXPECT_EQ(got, plain) << "read ahead " << turn << " at a time";
    }
}

}  // namespace
}  // namespace vyx
