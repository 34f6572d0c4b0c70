/*
 * Converts text between UTF-8 in C++ and UTF-16 in Java strings. Both directions decode to a code
 * point and encode it again, with U+FFFD standing in for malformed input, so bad text does not
 * make a conversion fail. ToJava and FromJava put the JNI calls around these conversions and clear
 * any Java exception. They use JNI's UTF-16 functions, because its UTF functions work with
 * modified UTF-8, which encodes U+0000 and characters above U+FFFF differently.
 */
#include "platform/java/JavaString.h"

#include "platform/java/JavaException.h"

#include <algorithm>

namespace rk {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The caller must pass a valid code point; nothing is checked here. U+20AC takes three bytes: 0xE0
// | 0x2, 0x80 | 0x02 and 0x80 | 0x2C, giving E2 82 AC.
void AppendUtf8(std::string& pOut, char32_t pCode) {
    if (pCode < 0x80) {
        pOut += static_cast<char>(pCode);
    } else if (pCode < 0x800) {
        pOut += static_cast<char>(0xC0 | (pCode >> 6));
        pOut += static_cast<char>(0x80 | (pCode & 0x3F));
    } else if (pCode < 0x10000) {
        pOut += static_cast<char>(0xE0 | (pCode >> 12));
        pOut += static_cast<char>(0x80 | ((pCode >> 6) & 0x3F));
        pOut += static_cast<char>(0x80 | (pCode & 0x3F));
    } else {
        pOut += static_cast<char>(0xF0 | (pCode >> 18));
        pOut += static_cast<char>(0x80 | ((pCode >> 12) & 0x3F));
        pOut += static_cast<char>(0x80 | ((pCode >> 6) & 0x3F));
        pOut += static_cast<char>(0x80 | (pCode & 0x3F));
    }
}

void AppendUtf16(std::u16string& pOut, char32_t pCode) {
    if (pCode < 0x10000) {
        pOut += static_cast<char16_t>(pCode);
    } else {
        // What remains fits in 20 bits, ten for each surrogate. U+1F600 leaves 0xF600, which
        // splits into 0x3D and 0x200 and gives D83D DE00.
        pCode -= 0x10000;
        pOut += static_cast<char16_t>(0xD800 + (pCode >> 10));
        pOut += static_cast<char16_t>(0xDC00 + (pCode & 0x3FF));
    }
}

} // namespace

std::u16string JavaString::Utf8ToUtf16(std::string_view pText) {
    std::u16string out;
    // Enough for any input: sequences of one to three bytes give one unit, and four bytes give
    // two.
    out.reserve(pText.size());
    size_t i = 0;
    while (i < pText.size()) {
        const auto lead = static_cast<unsigned char>(pText[i]);
        int extra = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, is replaced on its own.
            AppendUtf16(out, REPLACEMENT);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool valid = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= pText.size() || (static_cast<unsigned char>(pText[j]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (static_cast<unsigned char>(pText[j]) & 0x3F);
        }
        // Overlong forms, surrogate code points and values past U+10FFFF are not characters.
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            AppendUtf16(out, REPLACEMENT);
            // A complete but forbidden sequence is skipped whole, so C0 80 gives one replacement.
            // A broken one resumes at the byte that broke it: E2 82 41 gives one replacement, then
            // "A".
            i = valid ? j : std::max(j, i + 1);
            continue;
        }
        AppendUtf16(out, code);
        i = j;
    }
    return out;
}

std::string JavaString::Utf16ToUtf8(std::u16string_view pText) {
    std::string out;
    // Only a starting size; one unit can need three bytes.
    out.reserve(pText.size());
    for (size_t i = 0; i < pText.size(); ++i) {
        const char16_t unit = pText[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < pText.size() && pText[i + 1] >= 0xDC00 &&
            pText[i + 1] <= 0xDFFF) {
            // Reverses the split in AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(pText[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, REPLACEMENT); // a lone surrogate
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

jstring JavaString::ToJava(JNIEnv* pEnv, std::string_view pText, std::string* pError) {
    const std::u16string units = Utf8ToUtf16(pText);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed explicitly, so zero characters inside the text survive. The caller owns
    // the returned local reference.
    jstring result =
        pEnv->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    std::string error = JavaException::Take(pEnv);
    if (!error.empty()) {
        if (result != nullptr) pEnv->DeleteLocalRef(result);
        if (pError != nullptr) *pError = std::move(error);
        return nullptr;
    }
    if (result == nullptr && pError != nullptr) *pError = "could not create a Java string";
    return result;
}

std::string JavaString::FromJava(JNIEnv* pEnv, jstring pText) {
    // Null, an empty string and a failed read all come back as empty text, so callers cannot tell
    // them apart.
    if (pText == nullptr) return {};
    const jsize length = pEnv->GetStringLength(pText);
    std::u16string units(static_cast<size_t>(length), u'\0');
    if (length > 0) pEnv->GetStringRegion(pText, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (!JavaException::Take(pEnv).empty()) return {};
    return Utf16ToUtf8(units);
}

} // namespace rk
