/*
 * Feeds the export code with rows held in memory and known options. export_test prepares settings,
 * folder and host; a test then calls spec to fill export_opts, run to pass a source to
 * export_data, and out to read the file back. exports_ is shared by the runs of one test, so later
 * runs see what earlier ones recorded.
 */
#include "export_fixture.h"

#include "core/option_groups.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "output/export_options.h"
#include "output/export_spec.h"
#include "output/services.h"

namespace vyx::test {

source_status list_source::next(std::vector<export_cell>& cells, std::string& message) {
    // Tested before the end of the rows: with two rows, fail_after = 2 fails where the end would
    // have been reported, and 0 fails at once.
    if (fail_after && next_ == *fail_after) {
        message = fail_text;
        return source_status::failed;
    }
    if (next_ >= rows_.size()) return source_status::end;
    if (before_row) before_row(next_);
    const row& r = rows_[next_++];
    cells.resize(r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        cells[i].null = !r[i].has_value();
        cells[i].text = r[i].value_or(null_text);
    }
    return source_status::row;
}

std::vector<export_column> sample_columns() {
    return {{"id", 4, 10, 0, false, "INTEGER"},
            {"name", 12, 20, 0, true, "VARCHAR"},
            {"day", 9, 10, 0, true, "DATE"}};
}

void load_export_options(const std::string& folder) {
    install_output_services();
    get_options_editing();
    get_lob_options();
    get_options();
    // Set after the stored options are loaded, so these values win and expected texts do not
    // depend on saved settings.
    date_format = "yyyy-mm-dd";
    time_format = "hh:nn:ss";
    query_dir = folder;
    data_font_name = "Arial";
    data_font_size = 9;
    export_defaults();
}

void export_calls::spec(const std::string& items, const std::string& file) {
    std::string s = "--vyx export,file=" + path(file) + (items.empty() ? "" : "," + items);
    ASSERT_EQ(export_set_options(s), "") << s;
}

std::string export_calls::run(row_source& source, const std::string& run_mode) {
    call_.run_mode = run_mode;
    // Taken at each run, so spec has to come before run.
    call_.options = export_opts;
    call_.sequence = &exports_;
    return export_data(call_, source);
}

std::string export_calls::out(const std::string& name) const {
    return read_file_bytes(path(name));
}

void export_test::SetUp() {
    settings_test::SetUp();
    init_globals();
    load_export_options(dir_.path());
    folder_ = dir_.path();
    installed_ = new scoped_host(host_);
}

void export_test::TearDown() {
    // Undone in reverse order: the host goes before the settings it was installed on top of.
    delete installed_;
    installed_ = nullptr;
    settings_test::TearDown();
}

}  // namespace vyx::test
