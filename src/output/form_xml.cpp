// The XML form: the rows as one UTF-8 document, flat (one element per row,
// values as attributes) or as a dataset (a table of row and value
// elements), with an optional DTD beside it. Every name is made a valid XML
// name (distinct attributes in the flat layout) and every value escaped.
#include <set>
#include <string>

#include "core/dirs.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/general.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "output/export_forms.h"
#include "output/markup_text.h"

namespace vyx {

namespace {

// Comment text may not hold "--".
std::string comment_safe(std::string text) {
    while (text.find("--") != std::string::npos) text = replace_all(text, "--", "- -");
    // The loop repeats because one pass can leave a new pair: three hyphens in a row may come out
    // as "- --" first and become "- - -" on the next pass.
    return text;
}

// One object serves one export. head fixes the layout and the column names, row uses both for each
// row, and finish closes what head opened. names_ runs parallel to the cells, so a row must not
// hold more cells than there were headings.
class xml_form : public export_form {
  public:
    void head(export_job& job) override {
        const export_options& o = *job.opts;
        dataset_ = to_lower(o.xmlformat) == "xmldataset";
        // Stored back into the job because row and write_dtd use the same text as the element name
        // in the flat layout.
        job.query_name = clean_xml_name(job.query_name);
        std::set<std::string> used;
        for (const std::string& h : job.headings) {
            std::string n = clean_xml_name(h);
            // An element may not carry the same attribute twice, so the flat layout numbers
            // repeats: three headings "id" become id, id_2 and id_3. In the dataset layout the
            // names are only element text and may repeat.
            for (int k = 2; !dataset_ && used.count(n); ++k)
                n = clean_xml_name(h) + "_" + std::to_string(k);
            used.insert(n);
            names_.push_back(n);
        }
        line_channel& out = *job.out;
        out.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        out.line("<!-- " + comment_safe(o.xmlformat) + " created by VYX on " +
                 get_current_datetime(0, "df", "yyyy-mm-dd hh:nn:ss") + " by " +
                 comment_safe(os_user) + " -->");
        bool dtd = o.gendtd && !o.dtdname.empty();
        if (dtd) {
            // A system identifier has no escapes, so a file name that holds a double quote is put
            // between single quotes.
            char q = o.dtdname.find('"') == std::string::npos ? '"' : '\'';
            out.line("<!DOCTYPE dataset SYSTEM " + std::string(1, q) + o.dtdname + q + ">");
        }
        out.line("<dataset>");
        head_written_ = true;
        if (dataset_) {
            out.line("<table name=\"" + escape_xml(job.query_name, false) + "\">");
            for (const std::string& n : names_) out.line("<column>" + n + "</column>");
        }
        // Comes last because the flat DTD is built from names_ and the cleaned query name.
        if (dtd) write_dtd(job);
    }

    void row(export_job& job, std::vector<export_cell>& cells) override {
        line_channel& out = *job.out;
        // The flat start tag stays open here: each value adds one attribute line, and the last
        // line of the row closes the empty element.
        out.line(dataset_ ? "<row>" : "<" + job.query_name);
        for (size_t j = 0; j < cells.size(); ++j) {
            // A dataset row needs a null element to keep later values in their columns. The flat
            // layout names each value, so a NULL is simply left out.
            if (cells[j].null) {
                if (dataset_) out.line("<null/>");
                continue;
            }
            std::string v = convert(job, j, cells[j]);
            if (dataset_)
                out.line("<value>" + v + "</value>");
            else
                out.line(names_[j] + "=\"" + v + "\"");
        }
        out.line(dataset_ ? "</row>" : "/>");
    }

    void finish(export_job& job, bool) override {
        // Without a head there is no open element to close.
        if (!head_written_) return;
        if (dataset_) job.out->line("</table>");
        job.out->line("</dataset>");
    }

  private:
    std::string convert(const export_job& job, size_t j, const export_cell& cell) {
        const std::string& value = cell.text;
        bool binary = cell_class(job, j, cell) == 'B';
        if (is_file_marker(value)) {
            // With showlobs the path itself is the value, and the file is not read.
            if (job.opts->showlobs) return escape_xml(file_marker_path(value), false);
            // Read only a file the fetch wrote; any other such text is text.
            std::string path = lob_value_path(value);
            // Only a binary cell takes the file's content; for other classes the path is written.
            if (!path.empty() && binary) return Base64Encode(read_file(path, 0, false).text);
            if (!path.empty()) return escape_xml(path, false);
        }
        if (binary) return Base64Encode(value);
        // CDATA is possible only in element content, so attribute values always take the reference
        // form, where a line feed becomes a character reference.
        return escape_xml(value, dataset_);
    }

    // Best effort: a DTD that cannot be written is left out.
    void write_dtd(const export_job& job) {
        const export_options& o = *job.opts;
        std::string text;
        auto add = [&text](const std::string& l) { text += l + "\r\n"; };
        if (dataset_) {
            add("<?xml version='1.0' encoding='UTF-8' ?>");
            add("<!ELEMENT dataset (table+)>");
            add("<!ELEMENT table (column* , row*)>");
            add("<!ATTLIST table  name CDATA  #REQUIRED >");
            add("<!ELEMENT column (#PCDATA)>");
            // Values and nulls may come in any mix, as a NULL can stand in any column.
            add("<!ELEMENT row (value | null)*>");
            add("<!ELEMENT value (#PCDATA)>");
            add("<!ELEMENT null EMPTY>");
        } else {
            const std::string& n = job.query_name;
            add("<!ELEMENT dataset (" + n + "*)>");
            add("<!ELEMENT " + n + " EMPTY>");
            add("<!ATTLIST " + n);
            // Relies on job.cols having the order of names_. A nullable column must be IMPLIED
            // because row omits its attribute on NULL.
            for (size_t j = 0; j < names_.size(); ++j)
                add(names_[j] + " CDATA #" + (job.cols[j].nullable ? "IMPLIED" : "REQUIRED"));
            add(">");
        }
        // Goes into the export file's directory, since the DOCTYPE line gives only dtdname.
        std::string err = write_file(get_file_dir(o.file) + o.dtdname, text, new_file_for::user);
        if (!err.empty()) write_debug("write_xml_dtd", err);
    }

    bool dataset_ = false, head_written_ = false;
    std::vector<std::string> names_;
};

}  // namespace

std::unique_ptr<export_form> make_xml_form() {
    return std::make_unique<xml_form>();
}

}  // namespace vyx
