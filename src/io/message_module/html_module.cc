// quillo-html.so: the text of an HTML body, from libxml2's HTML parser,
// behind the C interface of io/message_module.h. Loaded only for a message
// whose only text is HTML.
#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <string>
#include <string_view>

#include "io/message_module.h"

namespace {

void silent(void*, const char*, ...) {}

// The text of an HTML part, as the SAX callbacks of libxml2's HTML parser
// give it: no tags, no script or style, one line per block, an empty line
// between paragraphs, a blockquote's lines behind "> " marks, blanks
// collapsed as a browser does (but in <pre>).
struct HtmlText {
  htmlParserCtxtPtr parser = nullptr;
  std::string text;  // written since the last feed
  int skipped = 0;   // inside script, style, head
  int pre = 0;
  int quote = 0;
  bool lineHasText = false;
  bool space = false;        // a blank is due before the next character
  bool blankWanted = false;  // an empty line is due before the next text
  bool wroteAny = false;

  static HtmlText& of(void* context) { return *static_cast<HtmlText*>(context); }

  // False when libxml2 knows no converter for `charset` (then UTF-8 is read).
  bool start(const std::string& charset) {
    htmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.startElement = [](void* c, const xmlChar* name, const xmlChar**) { of(c).element(name, true); };
    sax.endElement = [](void* c, const xmlChar* name) { of(c).element(name, false); };
    sax.characters = [](void* c, const xmlChar* bytes, int n) { of(c).characters(bytes, n); };
    sax.cdataBlock = sax.characters;
    sax.warning = silent;
    sax.error = silent;
    sax.fatalError = silent;
    parser = htmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    // The part's charset, never one a <meta> names.
    htmlCtxtUseOptions(parser, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                   HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC);
    std::string name = charset;
    for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (name.empty() || name == "UTF-8" || name == "UTF8" || name == "US-ASCII") return true;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(charset.c_str());
    if (handler == nullptr) return false;
    xmlSwitchToEncoding(parser, handler);
    return true;
  }
  ~HtmlText() {
    if (parser != nullptr) htmlFreeParserCtxt(parser);
  }

  void feed(std::string_view bytes, bool last) {
    htmlParseChunk(parser, bytes.data(), static_cast<int>(bytes.size()), last ? 1 : 0);
    if (last && lineHasText) endLine();
  }

  void endLine() {
    text.push_back('\n');
    lineHasText = false;
    space = false;
  }
  void boundary(bool paragraph) {
    if (lineHasText) endLine();
    if (paragraph) blankWanted = wroteAny;
  }
  std::string marks() const {
    return quote == 0 ? std::string() : std::string(static_cast<std::size_t>(quote), '>') + " ";
  }
  void put(char c) {
    if (!lineHasText) {
      if (blankWanted) text.append(marks() + "\n");
      blankWanted = false;
      text.append(marks());
      lineHasText = wroteAny = true;
    } else if (space) {
      text.push_back(' ');
    }
    space = false;
    text.push_back(c);
  }

  void element(const xmlChar* raw, bool opening) {
    std::string_view name(reinterpret_cast<const char*>(raw));
    for (std::string_view hidden : {"script", "style", "head", "title", "template"}) {
      if (name == hidden) {
        skipped += opening ? 1 : (skipped > 0 ? -1 : 0);
        return;
      }
    }
    if (name == "br") {
      if (opening) {
        if (!lineHasText) text.append(marks());
        endLine();
        wroteAny = true;
      }
      return;
    }
    if (name == "blockquote") {
      boundary(true);
      quote += opening ? 1 : (quote > 0 ? -1 : 0);
      return;
    }
    if (name == "pre") {
      boundary(true);
      pre += opening ? 1 : (pre > 0 ? -1 : 0);
      return;
    }
    for (std::string_view para : {"p", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "dl", "table", "hr"}) {
      if (name == para) return boundary(true);
    }
    for (std::string_view block :
         {"div", "li", "tr", "dt", "dd", "section", "article", "header", "footer", "address", "center",
          "form", "fieldset", "nav", "aside", "main", "figure"}) {
      if (name == block) return boundary(false);
    }
  }

  void characters(const xmlChar* raw, int n) {
    if (skipped > 0) return;
    std::string_view bytes(reinterpret_cast<const char*>(raw), static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (pre > 0) {
        if (c == '\n') {
          if (!lineHasText) text.append(marks());
          endLine();
        } else if (c != '\r') {
          put(c);
        }
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        space = lineHasText;
      } else if (c == '\xC2' && i + 1 < bytes.size() && bytes[i + 1] == '\xA0') {
        ++i;  // a no-break space is a blank that stays
        if (lineHasText) put(' ');
      } else {
        put(c);
      }
    }
  }
};

void* begin(const char* charset, int* known) {
  static const bool ready = [] {
    xmlInitParser();
    return true;
  }();
  (void)ready;
  auto* html = new HtmlText();
  *known = html->start(charset) ? 1 : 0;
  return html;
}

void feed(void* html, const char* bytes, unsigned long n, int last,
          void (*emit)(void* context, const char* text, unsigned long n), void* context) {
  auto& h = *static_cast<HtmlText*>(html);
  h.feed(std::string_view(bytes, n), last != 0);
  emit(context, h.text.data(), h.text.size());
  h.text.clear();
}

void end(void* html) { delete static_cast<HtmlText*>(html); }

const QuilloHtmlModule kModule = {QUILLO_MESSAGE_MODULE_VERSION, begin, feed, end};

}  // namespace

extern "C" __attribute__((visibility("default"))) const QuilloHtmlModule* quillo_html_module(void) {
  return &kModule;
}
