/*
 * Parses XML text with expat into a tree of nodes, and holds the helpers that look up attributes,
 * escape text and encode code points as UTF-8. During a parse, expat calls the start, end and text
 * handlers, which share one parse_state and build the tree through its stack of open elements. The
 * tree reaches the caller only after the whole text has parsed; on failure the caller gets an
 * error text instead.
 */
#include "platform/xml_tree.h"

#include <expat.h>

#include <memory>

namespace vyx::platform {
namespace {

struct parse_state {
    XML_Parser parser = nullptr;
    xml_node root;
    // The open elements, root first. The pointers stay valid because only the innermost open
    // element gains children, so a growing vector moves only siblings that are already closed.
    std::vector<xml_node*> stack;
    bool have_root = false;
    std::string too_deep;  // set when the nesting limit stopped the parse
};

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* st = static_cast<parse_state*>(data);
    if (!st->too_deep.empty()) return;
    if (st->stack.size() >= xml_max_depth) {
        st->too_deep = "elements nested deeper than " + std::to_string(xml_max_depth) +
                       " levels at line " + std::to_string(XML_GetCurrentLineNumber(st->parser));
        // XML_FALSE makes the stop final, so XML_Parse returns an error. Expat may still deliver
        // some callbacks after this, which is why the handlers test too_deep.
        XML_StopParser(st->parser, XML_FALSE);
        return;
    }
    xml_node* node;
    if (st->stack.empty()) {
        node = &st->root;
        st->have_root = true;
    } else {
        st->stack.back()->children.emplace_back();
        node = &st->stack.back()->children.back();
    }
    node->name = name;
    // Expat passes names and values alternately, ended by a null pointer.
    for (int i = 0; atts[i]; i += 2) node->attrs.emplace_back(atts[i], atts[i + 1]);
    st->stack.push_back(node);
}

void XMLCALL on_end(void* data, const XML_Char*) {
    auto* st = static_cast<parse_state*>(data);
    // The refused element was never pushed, so a late end call for it must not pop its parent.
    if (st->too_deep.empty() && !st->stack.empty()) st->stack.pop_back();
}

void XMLCALL on_text(void* data, const XML_Char* s, int len) {
    auto* st = static_cast<parse_state*>(data);
    // Expat may deliver one run of text in several calls, so it is appended. Text on both sides of
    // a child element ends up joined in the parent.
    if (!st->stack.empty()) st->stack.back()->text.append(s, static_cast<std::size_t>(len));
}

struct parser_deleter {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

}  // namespace

xml_node::~xml_node() {
    // Children are taken over one level at a time, so no destructor below
    // this one has children of its own left to free.
    std::vector<xml_node> pending = std::move(children);
    while (!pending.empty()) {
        xml_node last = std::move(pending.back());
        // Must come before the children are pushed, or it would remove the last of them instead.
        pending.pop_back();
        for (xml_node& c : last.children) pending.push_back(std::move(c));
        last.children.clear();
    }
}

// The pointer refers into attrs, so it holds only while the node and its attributes stay
// unchanged.
const std::string* xml_node::attr(std::string_view key) const {
    for (const auto& [k, v] : attrs)
        if (k == key) return &v;
    return nullptr;
}

std::string xml_node::attr_or(std::string_view key, const std::string& fallback) const {
    const std::string* v = attr(key);
    return v ? *v : fallback;
}

bool parse_xml(const std::string& text, xml_node& root, std::string& error) {
    std::unique_ptr<XML_ParserStruct, parser_deleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser) {
        error = "Unable to create an XML parser";
        return false;
    }
    parse_state st;
    st.parser = parser.get();
    XML_SetUserData(parser.get(), &st);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    // The final 1 marks this as the last input, so a document that ends early is an error.
    if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), 1) ==
        XML_STATUS_ERROR) {
        // Expat would only report an aborted parse here, so the handler's own message takes
        // precedence.
        if (!st.too_deep.empty()) {
            error = st.too_deep;
            return false;
        }
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser.get()));
        return false;
    }
    if (!st.have_root) {
        error = "no document element";
        return false;
    }
    root = std::move(st.root);
    return true;
}

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // A parser turns a literal tab or line break in an attribute value into a space; as
            // character references they survive.
            case '\t':
                out += "&#9;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\n':
                out += "&#10;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The leading byte tells the length and each later byte carries six bits: 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace vyx::platform
