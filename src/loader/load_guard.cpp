/*
 * Lists the paths the load would write and those in use, looks for a clash among them, then tests
 * each named output, returning the first reason found.
 */
#include "loader/load_guard.h"

#include <vector>

#include "core/output_guard.h"
#include "loader/load_options.h"

namespace vyx {

std::string check_load_files(const std::string& script_file) {
    const load_options& o = load_opts;
    std::vector<run_file> outputs = {
        {"duplicate file", o.dupfile}, {"error file", o.errorfile}, {"report file", o.reportfile}};
    // Without script and one of the two modes, script_file is ignored and cannot refuse the load.
    if (o.script && (o.imode || o.umode)) outputs.push_back({"script file", script_file});
    std::vector<run_file> read = batch_job_files();
    // For other sources a filename left in the options is not compared.
    if (o.source == "F" || o.source == "X") read.insert(read.begin(), {"input file", o.filename});
    if (std::string why = output_clash(outputs, read); !why.empty()) return why;
    for (const run_file& f : outputs)
        if (!f.path.empty())
            if (std::string why = output_unwritable(f); !why.empty()) return why;
    return "";
}

}  // namespace vyx
