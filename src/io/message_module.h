// The interface between the program and its two modules
// (src/io/message_module/): quillo-message.so, which holds GMime, and
// quillo-html.so, which holds libxml2 and is loaded only for a body that is
// HTML. Plain C, so that no exception and no library of the program crosses
// it. The program gives the message's bytes through `read` and takes the
// body back through `read` of the module; io::MailMessage is the only
// caller.
//
//   const QuilloMessageModule* m = quillo_message_module();
//   QuilloMessageFacts facts;
//   void* message = m->parse(&source, 0, 32, &facts);
//   for (long n; (n = m->read(message, buffer, sizeof buffer)) > 0;) use(buffer, n);
//   m->close(message);
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Where a message's bytes come from. `read` gives up to `n` bytes from
// `offset` (a seekable source) or the next ones (a pipe: `offset` is where
// they begin); 0 at the end, -1 on failure.
struct QuilloMessageSource {
  void* context;
  long (*read)(void* context, long long offset, char* into, unsigned long n);
  int seekable;
  int mbox;  // it begins with an mbox "From " line
};

enum QuilloMessageKind { QUILLO_BODY_PLAIN, QUILLO_BODY_HTML, QUILLO_BODY_NONE };

// What the module found; found bits below.
enum {
  QUILLO_FOUND_TOO_DEEP = 1,  // parts nested deeper than asked were not looked at
};

// A parsed message; the strings (UTF-8, never null) live as long as it.
struct QuilloMessageFacts {
  int count;  // the messages parsed (the number of an mbox's messages, when none was taken)
  const char* name;
  const char* address;
  const char* subject;
  const char* charset;  // the body part's, as declared
  int hasDate;
  int year, month, day, weekday, hour, minute;  // weekday 1 Monday to 7 Sunday, in the message's zone
  enum QuilloMessageKind kind;
  int flowed, delSp;
  unsigned found;
};

struct QuilloMessageModule {
  int version;  // QUILLO_MESSAGE_MODULE_VERSION
  // Parses message `number` (from 1; 0: the last) of the source, looking
  // for the body at most `depth` parts deep. Null when there is no such
  // message (facts->count is set).
  void* (*parse)(const struct QuilloMessageSource* source, int number, int depth,
                 struct QuilloMessageFacts* facts);
  // The body: its transfer encoding undone, in its own charset. 0 at the
  // end, -1 on failure (of the source).
  long (*read)(void* message, char* into, unsigned long n);
  // Whether the body's base64 ended inside a group of four, once read.
  int (*truncated)(void* message);
  void (*close)(void* message);
};

// The text of an HTML body: no tags, no script or style, a line for each
// block, blockquotes behind "> " marks; UTF-8.
struct QuilloHtmlModule {
  int version;  // QUILLO_MESSAGE_MODULE_VERSION
  // A parser for HTML in `charset`; *known is 0 when libxml2 has no
  // converter for it (then it reads UTF-8).
  void* (*begin)(const char* charset, int* known);
  // Takes the next bytes (`last` after the final ones) and hands `emit`
  // the text they complete.
  void (*feed)(void* html, const char* bytes, unsigned long n, int last,
               void (*emit)(void* context, const char* text, unsigned long n), void* context);
  void (*end)(void* html);
};

#define QUILLO_MESSAGE_MODULE_VERSION 1

// The modules' entry points.
const struct QuilloMessageModule* quillo_message_module(void);
const struct QuilloHtmlModule* quillo_html_module(void);

#ifdef __cplusplus
}
#endif
