// The HTML form: one page with a table of the rows, its style sheet inline
// or in a file of its own. The page is UTF-8 and says so. Database values,
// column names and link targets are escaped before they reach the page.
#include <array>
#include <string>

#include "core/encodings.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "output/export_files.h"
#include "output/export_forms.h"
#include "output/markup_text.h"

namespace vyx {

namespace {

// Writes an export as one HTML page with a single table, line by line through the job's line
// channel. The open method puts out the head, the title and the start of the table, row adds one
// table row per call, and rows_done, after_text and finish close what is open. Three flags carry
// from call to call how far the page has got, so that finish can also end a page that stopped
// early. The selectors here pair by index with the styles that build_css_text turns into rules,
// and row puts the two class names on its cells.
const char* const selectors[] = {"BODY", "TH", ".oddrows", ".evenrows"};

// A link to a value kept in a file: relative to the page, in the LOB
// directory beside it.
std::string lob_link(const std::string& path, const std::string& lobdir) {
    std::string name = get_file_name(path);
    // With lobdir "lobs" and a file a.bin the target is lobs/a.bin; an empty lobdir gives the bare
    // name.
    std::string href = lobdir.empty() ? name : lobdir + "/" + name;
    // The target is URL-encoded first and HTML-escaped second, because it is a URL inside an
    // attribute; the visible name is only escaped.
    return "<A HREF=\"" + escape_html(url_path_encode(href)) + "\">" + escape_html(name) + "</A>";
}

class html_form : public export_form {
  public:
    void open(export_job& job) override {
        const export_options& o = *job.opts;
        line_channel& out = *job.out;
        out.line("<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">");
        out.line("<html>");
        out.line("<head>");
        out.line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
        out.line("<meta name=\"Author\" content=\"" + escape_html(os_user) + "\">");
        if (o.styletype == 0) {
            out.line("<style type=\"text/css\">\r\n" + build_css_text(o.styles) + "\r\n</style>");
        } else {
            // A style file in the page's own directory is linked by its bare name, so the two can
            // be moved together; one elsewhere needs its full file URL.
            std::string ref = get_file_dir(o.stylefile) == get_file_dir(o.file)
                                  ? get_file_name(o.stylefile)
                                  : file_url(o.stylefile);
            out.line("<link type=\"text/css\" rel=stylesheet href=\"" + escape_html(ref) + "\">");
        }
        // Style type 1 also creates the linked file here; any other non-zero type links to
        // o.stylefile without writing it.
        if (o.styletype == 1) {
            std::string err = write_file(o.stylefile, build_css_text(o.styles), new_file_for::user);
            if (!err.empty()) report_error("Unable to create style file " + o.stylefile, err);
        }
        out.line("<title>" + escape_html(o.title) + "</title>");
        out.line("</head>");
        out.line("<body>");
        out.line("<p><b><font size=+2>" + escape_html(o.title) + "</font></b></p>");
        out.line("<table border=" + o.border + " cellpadding=" + o.padding +
                 " cellspacing=" + o.spacing + ">");
        out.line("<tr>");
        // Set only when the whole start of the page is out: if open ends early by an exception,
        // finish adds no end tags.
        opened_ = true;
    }

    std::string text_break() const override { return "<br>"; }

    void headings(export_job& job) override {
        if (!job.opts->header) return;
        for (const std::string& h : job.headings)
            job.out->line("<th>" + escape_html(trim_blanks(h)) + "</th>");
        job.out->line("</tr>");
    }

    void row(export_job& job, std::vector<export_cell>& cells) override {
        // The parity of rows_exported picks the stripe: 1 gives oddrows, 2 gives evenrows. The
        // count is only read here, so the stripes alternate only if the caller advances it between
        // rows.
        const char* cls = job.rows_exported % 2 == 1 ? "<td class=oddrows>" : "<td class=evenrows>";
        job.out->line("<tr>");
        for (export_cell& c : cells) {
            std::string v;
            // Null is tested first, so such a cell shows a non-breaking space whatever text it
            // carries; an empty text gets the same filler below.
            if (c.null)
                v = "&nbsp;";
            else if (is_file_marker(c.text))
                v = lob_link(file_marker_path(c.text), job.opts->lobdir);
            else if (c.text.compare(0, 7, "http://") == 0)
                v = "<A HREF=\"" + escape_html(c.text) + "\">" + escape_html(c.text) + "</A>";
            else
                v = c.text.empty() ? "&nbsp;" : escape_html(c.text);
            rtrim_in_place(v);
            job.out->line(cls + v + "</td>");
        }
        job.out->line("</tr>");
    }

    void rows_done(export_job& job) override {
        job.out->line("</table>");
        // Tells finish that the table's end tag is already out, so it is not written twice.
        table_closed_ = true;
    }

    void after_text(export_job& job) override {
        job.out->line("</body>");
        body_closed_ = true;
    }

    void finish(export_job& job, bool normal) override {
        (void)normal;
        // After a full run only the last end tag is left to write. After an early stop the missing
        // ones follow in nesting order, table before body.
        if (!opened_) return;
        if (!table_closed_) job.out->line("</table>");
        if (!body_closed_) job.out->line("</body>");
        job.out->line("</html>");
    }

  private:
    bool opened_ = false, table_closed_ = false, body_closed_ = false;
};

}  // namespace

// Serves both the inline style block and the style file. Entry i goes under selectors[i], so a
// change to the order or number of styles must be made in both arrays.
std::string build_css_text(const std::array<html_style, 4>& styles) {
    std::string css;
    for (size_t i = 0; i < styles.size(); ++i) {
        const html_style& s = styles[i];
        css += std::string(selectors[i]) + " {\r\n";
        css += "     font-family: " + s.font + ";\r\n";
        css += "     font-size: " + std::to_string(s.size) + "pt ;\r\n";
        if (s.bold) css += "     font-weight: bold; \r\n";
        if (s.italic) css += "     font-style: italic; \r\n";
        css += "     text-align: " + s.align + ";\r\n";
        css += "     background-color: #" +
               colour_to_html(static_cast<std::uint32_t>(s.backcolor)) + ";\r\n";
        css += "     color: #" + colour_to_html(static_cast<std::uint32_t>(s.color)) + ";\r\n";
        css += " }\r\n";
    }
    return css;
}

// The form's flags are never reset, so each page needs a new form.
std::unique_ptr<export_form> make_html_form() {
    return std::make_unique<html_form>();
}

}  // namespace vyx
