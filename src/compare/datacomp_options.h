#pragma once
// The data compare options: one record that drives every data compare of
// two tables or queries, with its one-line text form, the datacomp spec
// ("--vyx datacomp,..."), which is also the DATACOMP directive.
//
// UI thread only; nothing locks the record.
#include <array>
#include <cstdint>
#include <string>

#include "core/startup.h"

namespace vyx {

// The default output files, set by the core's start-up from query_dir.
inline std::string& datacomp_def_genfile = datacomp_script_file;
inline std::string& datacomp_def_rptfile = datacomp_report_file;
inline std::string& datacomp_def_diff_file = datacomp_diff_file;

// One side of a compare: index 0 the "Compare" side (keys tab1, pk1, ...),
// index 1 the "Compare to" side (tab2, pk2, ...).
struct datacomp_side {
    // False when the side is a query.
    bool is_table = false;
    std::string tab;
    // Key columns, comma-separated, in matching order.
    std::string pk;
    // Columns in pairing order; "*" before a name: carried, not compared.
    std::string cols;
    std::string query;
    std::string dbs;
    // Row condition of a table side, without "where".
    std::string filter;
    // ORDER BY template for character key columns (":" stands for the column).
    std::string orderby;
};

// Script files by statement kind.
enum datacomp_script { script_all = 0, script_updates = 1, script_inserts = 2, script_deletes = 3 };

struct datacomp_options {
    std::array<datacomp_side, 2> side;
    // 0 none; 1 make side 1 like side 2; 2 make side 2 like side 1.
    std::int16_t genscript = 0;
    // genfile, genfileU, genfileI, genfileD.
    std::array<std::string, 4> genfile;
    bool showdiff = false, blobs = false, rpt = false;
    std::string rptfile;
    bool rptshow = false;
    std::int32_t maxrows = 0, maxdiffs = 0;
    // The spec's "case": compare texts and keys with case.
    bool case_sensitive = false;
    bool nulls = false, append = false, sep_files = false, twopass = false;
    std::int16_t twopass_delay = 0;
    bool gendiff = false;
    std::string diff_file, diff_file_in;
    bool ignore_tstamp_scale = false;
};

// The data compare's one global: the last compare's options, which the
// Data Compare window shows and DATACOMP reads its spec into. No run reads
// it; each gets its options as a value.
inline datacomp_options datacomp_opts;

inline const std::string not_a_datacomp_spec = "Not an VYX datacomp spec";

// Every field to its default (the files from the default names).
void datacomp_defaults(datacomp_options& options);
// datacomp_defaults of datacomp_opts.
void datacomp_defaults();
// datacomp_opts to its starting state; tests run it between cases.
void reset_datacomp_state();

// What reading a spec gives: the options and the reader's answer.
struct datacomp_spec_reading {
    datacomp_options options;
    std::string message;
};

// Reads a spec over datacomp_defaults. The message is "",
// not_a_datacomp_spec, or "Unknown parameter: " + the last unknown key (the
// others are read). A value that cannot be converted is reported under
// "datacomp_set_options" and ends the reading with "Invalid value for " +
// key + ": " + value.
datacomp_spec_reading read_datacomp_spec(const std::string& spec);

// read_datacomp_spec into datacomp_opts (a text with a wrong head changes
// nothing); returns the message.
std::string datacomp_set_options(const std::string& spec);

// The spec of the options, one line.
std::string build_datacomp_spec(const datacomp_options& options);

}  // namespace vyx
