// The HTML library calls that the pilot-book page reader (imagery/ht_reader.h) makes, written
// here over libxml2's HTML push parser: one client profile, requests on local files that load
// synchronously through the pilot-book file callbacks (imagery/t_html_fileio.h) in 512-byte
// fills, anchors, the element and text callbacks, the memory calls over the partition
// allocator, and the conversions between URLs and local paths. Only the HTML task calls it;
// nothing here takes a lock.
//
// What the callbacks are told (the golden element list of the tests holds these rules):
// - Page bytes are ISO-8859-1 (a META charset changes nothing); texts and attribute values
//   come back as ISO-8859-1.
// - beginElement for every start tag of an element of the DTD table as written, never for an
//   element the parser implies; HTML, HEAD and BODY give no event at all. Elements outside the
//   table go to unparsedBeginElement / unparsedEndElement with their lower-case name.
// - endElement only for an end tag as written, also one that closes nothing (</BR>, a stray
//   </P>); none for an empty element (BR, IMG), for an element the parser closes by itself or
//   for one left open at the end of the page.
// - Element numbers are the DTD table's (HTML 4's elements and NEXTID in alphabetical order:
//   A 0, B 6, BR 13, IMG 45, P 64, PRE 66); attributes are reported for A, FONT, IMG and P at
//   their index in the element's alphabetical list (A: HREF 5, NAME 8; IMG: ALIGN 0, ALT 1,
//   HEIGHT 5, SRC 11, WIDTH 16; FONT: SIZE 6; P: ALIGN 0). A bare attribute is present with no
//   value; of a repeated attribute the first counts.
// - A comment reaches unparsedBeginElement as "!--", its body and "-->" (length body + 6).
// - Character data: one addText per stretch between two other events. Known entities and
//   numeric references are part of it; a reference to an unknown entity written with its ";"
//   goes to unparsedEntity as "name;", as does one whose character ISO-8859-1 lacks ("euro;",
//   "#8364;"); "&name" without ";" stays text; a numeric reference to no character is dropped.
//   The contents of SCRIPT and STYLE are character data too.
// - foundLink for the HREF of A and the SRC of IMG, before the element's beginElement.
#pragma once
#include "imagery/t_html_fileio.h"
#include "zuriderev/gp_types.h"
#include <cstddef>

struct HText; // the request's context, handed to every callback
struct HTRequest;
struct HTResponse;
struct HTAnchor;
typedef HTAnchor HTChildAnchor; // the anchor of one link in a page
struct HTLink;
struct HTNet;
struct HTHost;
struct HTChannel;
struct HTInputStream;
struct HTOutputStream;
struct HTList;

// The user's profile: the host names its own.
struct HTUserProfile
{
    const char* fqdn;
};

// Results of the load calls and the after-filters.
#define HT_OK 0
#define HT_ERROR (-1)
#define HT_LOADED 200
// After-filter status mask and order.
#define HT_ALL 0xFFFF
#define HT_FILTER_LAST 0xFFFF

// Parts of HTParse.
#define PARSE_ACCESS 16
#define PARSE_HOST 8
#define PARSE_PATH 4
#define PARSE_ANCHOR 2
#define PARSE_PUNCTUATION 1
#define PARSE_ALL 31

enum HTSeverity
{
    ERR_FATAL = 1,
    ERR_NON_FATAL = 2,
    ERR_WARN = 4,
    ERR_INFO = 8,
};

enum HTLocalMode
{
    HT_FB_RDONLY = 0,
};

// Largest attribute list of the DTD table.
#define HT_MAX_ATTRIBUTES 20

// ---- profile and filters ----
// Starts the library for an HTML client without cache (names are for the log only).
void HTProfile_newHTMLNoCacheClient(const char* AppName, const char* AppVersion);
// Deletes every channel, filter, callback and anchor.
void HTProfile_delete(void);
typedef int HTNetAfter(HTRequest* request, HTResponse* response, void* param, int status);
// Called at the end of every load whose status matches the mask (HT_ALL: every one), in order;
// at most 8 filters. FALSE when the table is full.
BOOL HTNet_addAfter(HTNetAfter* after, const char* tmplate, void* param, int status, int order);

// ---- element and text callbacks (one of each kind; a later registration replaces it) ----
typedef void HText_foundLink(HText* text, int element_number, int attribute_number, HTChildAnchor* anchor,
                             const BOOL* present, const char** value);
typedef void HText_beginElement(HText* text, int element_number, const BOOL* present, const char** value);
typedef void HText_endElement(HText* text, int element_number);
typedef void HText_unparsedBeginElement(HText* text, const char* buf, int len);
typedef void HText_unparsedEndElement(HText* text, const char* buf, int len);
typedef void HText_unparsedEntity(HText* text, const char* buf, int len);
typedef void HText_addText(HText* text, const char* buf, int len);
BOOL HText_registerLinkCallback(HText_foundLink* pLink);
BOOL HText_registerElementCallback(HText_beginElement* pBegin, HText_endElement* pEnd);
BOOL HText_registerUnparsedElementCallback(HText_unparsedBeginElement* pBegin,
                                           HText_unparsedEndElement* pEnd);
BOOL HText_registerUnparsedEntityCallback(HText_unparsedEntity* pEntity);
BOOL HText_registerTextCallback(HText_addText* pText);

// ---- URLs ----
// aName resolved against relatedName (either may be relative: access, host, path with "."
// and ".." removed, anchor), giving the wanted parts: "access:" "//host" path "#anchor".
// A new string (HTMemory_free), or null for a null aName.
char* HTParse(const char* aName, const char* relatedName, int wanted);
// TRUE when url begins with a scheme ("file:", "http:").
BOOL HTURL_isAbsolute(const char* url);
// The local path of url resolved against base: only for the schemes "file" and "cache" (any
// letter case) and the host "localhost", empty, or the profile's host (any host without a
// profile); the path is simplified, cut at the first ";" (else at the first "?"); a path
// beginning "//mnt/mmc" loses one "/", a path under another host gets "//host" in front.
// "file:////mnt/mmc1/a.pbp" -> "/mnt/mmc1/a.pbp". A new string (HTMemory_free), or null.
char* HTWWWToLocal(const char* url, const char* base, HTUserProfile* up);
// access (default "file") + ":///" + path, every "\" made "/": "\mnt\mmc1\a.pbp" ->
// "file:////mnt/mmc1/a.pbp". A new string (HTMemory_free); null for an empty or null path.
char* HTLocalToWWW(const char* local, const char* access);

// ---- requests and anchors ----
HTRequest* HTRequest_new(void);
BOOL HTRequest_delete(HTRequest* request);
void HTRequest_setContext(HTRequest* request, void* context);
void* HTRequest_context(const HTRequest* request);
// Records a system error on the request (the last one is kept).
BOOL HTRequest_addSystemError(HTRequest* request, HTSeverity severity, int errornumber, BOOL ignore,
                              const char* syscall);
// The status of the request's last load (HT_LOADED, HT_ERROR), HT_OK before any.
int HTRequest_status(const HTRequest* request);
// The anchor of an address (the address without its "#anchor"); one per address until
// HTAnchor_deleteAll.
HTAnchor* HTAnchor_findAddress(const char* address);
// Releases every anchor.
BOOL HTAnchor_deleteAll(HTList* documents);
// The main link of an anchor (a child anchor of foundLink is one), null when it has none.
HTLink* HTAnchor_mainLink(HTAnchor* anchor);
// Loads the anchor's document with the request and returns when it is loaded or has failed,
// after the after-filters ran (which may delete the request). TRUE when it was loaded.
BOOL HTLoadAnchor(HTAnchor* anchor, HTRequest* request);

// ---- memory: the partition allocator ----
typedef void HTMemoryCallback(size_t size);
// A block of size bytes (0 is taken as 1). When none is free the recovery callbacks run in
// order, each followed by a new attempt; then the call waits for a block of its size. Null
// only for a size larger than every partition (after the callbacks ran).
void* HTMemory_malloc(size_t size);
void* HTMemory_calloc(size_t nobj, size_t size);
// A new block of size bytes holding the old contents; the old block is freed. Null (the old
// block kept) as HTMemory_malloc.
void* HTMemory_realloc(void* ptr, size_t size);
// Null is ignored.
void HTMemory_free(void* ptr);
// At most 8 recovery callbacks; FALSE when the table is full.
BOOL HTMemory_add(HTMemoryCallback* cbf);
BOOL HTMemory_delete(HTMemoryCallback* cbf);

// ---- the local file protocol over the pilot-book file callbacks ----
// Opens local for the net's request: 0, or -1 (a fatal "fopen" error on the request).
int HTFileOpen(HTNet* net, char* local, HTLocalMode mode);
// Closes the file of the net's channel: 0, or -1 when there is none or the close failed.
int HTFileClose(HTNet* net);
HTChannel* HTChannel_new(int sockfd, HT_FILE* fp, BOOL active);
HT_FILE* HTChannel_file(HTChannel* channel);
BOOL HTChannel_setFile(HTChannel* channel, HT_FILE* fp);
// Deleting a channel that still holds a file closes the file.
BOOL HTChannel_delete(HTChannel* channel, int status);
BOOL HTChannel_deleteAll(void);
BOOL HTChannel_safeDeleteAll(void);
BOOL HTHost_setChannel(HTHost* host, HTChannel* channel);
HTChannel* HTHost_channel(HTHost* host);
// The host's reader over its channel's file (made on the first call) and its writer (none:
// pages are only read).
HTInputStream* HTHost_getInput(HTHost* host, HTNet* net, void* param, int mode);
HTOutputStream* HTHost_getOutput(HTHost* host, HTNet* net, void* param, int mode);
