/*
 * Carries storage requests from C++ to the page's localStorage through small JavaScript functions.
 * Strings cross as UTF-8 pointers, the JavaScript catches what the storage throws and answers with
 * a number, and ToReply turns that number into a STORAGEREPLY. Nothing is cached here, so each
 * request asks the browser afresh.
 */
#include "BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>

// Replies: 0 ok, 1 absent, 2 full, 3 refused. Storage that throws on access (blocked cookies, a
// private mode without storage) counts as refused; a quota error as full.
// clang-format off
EM_JS(int, ferro_storage_read, (const char* pKey, char** pOut), {
    let text;
    try {
        text = window.localStorage.getItem(UTF8ToString(pKey));
    } catch (e) {
        return 3;
    }
    if (text === null) return 1;
    const bytes = lengthBytesUTF8(text) + 1;
    const buffer = _malloc(bytes);
    stringToUTF8(text, buffer, bytes);
    HEAPU32[pOut >> 2] = buffer;
    return 0;
});

EM_JS(int, ferro_storage_write, (const char* pKey, const char* pValue), {
    try {
        window.localStorage.setItem(UTF8ToString(pKey), UTF8ToString(pValue));
        return 0;
    } catch (e) {
        const full = e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' || e.code === 22);
        return full ? 2 : 3;
    }
});

EM_JS(void, ferro_local_stamp, (char* pOut), {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    const text = '' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' + two(d.getHours()) +
                 two(d.getMinutes()) + two(d.getSeconds());
    stringToUTF8(text, pOut, 32);
});
// clang-format on

namespace ferro::web {

namespace {

// Any code without a case of its own counts as refused, so an unexpected number cannot pass for
// success.
STORAGEREPLY ToReply(int pCode) {
    switch (pCode) {
        case 0:
            return STORAGEREPLY::OK;
        case 1:
            return STORAGEREPLY::ABSENT;
        case 2:
            return STORAGEREPLY::FULL;
        default:
            return STORAGEREPLY::REFUSED;
    }
}

}  // namespace

// pValue is assigned only on OK; after any other reply it still holds what the caller passed in.
STORAGEREPLY LocalStorage::Read(const std::string& pKey, std::string& pValue) {
    char* text = nullptr;
    const STORAGEREPLY reply = ToReply(ferro_storage_read(pKey.c_str(), &text));
    if (reply == STORAGEREPLY::OK && text != nullptr) {
        pValue = text;
        // The JavaScript side took this buffer with _malloc from the same heap, so it must be
        // freed here once copied.
        std::free(text);
    }
    return reply;
}

STORAGEREPLY LocalStorage::Write(const std::string& pKey, const std::string& pValue) {
    return ToReply(ferro_storage_write(pKey.c_str(), pValue.c_str()));
}

std::string LocalStorage::LocalStamp() {
    // The stamp's 15 characters and terminator fit; the size must match the 32 given to
    // stringToUTF8.
    char text[32] = {};
    ferro_local_stamp(text);
    return text;
}

}  // namespace ferro::web
