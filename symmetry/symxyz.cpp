// Operator text to Seitz matrices and back: the parser of lines such as "X,1/2+Y,-Z" and
// the writer of the canonical upper-case form with fractional translations.
#include "symmetry/symxyz.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// What the previous token of a component was; decides what may follow.
enum State { ST_START, ST_SIGN, ST_LETTER, ST_NUM, ST_BAR, ST_BARSIGN, ST_DEN };

// Reads an unsigned decimal ("1", "0.5", ".5") at s; returns the characters used (0 if none).
int readDecimal(const char* s, double& v)
{
    int n = 0;
    bool digits = false;
    double val = 0.0;
    while (isdigit(static_cast<unsigned char>(s[n]))) {
        val = val * 10.0 + (s[n] - '0');
        ++n;
        digits = true;
    }
    if (s[n] == '.') {
        double scale = 0.1;
        int m = n + 1;
        while (isdigit(static_cast<unsigned char>(s[m]))) {
            val += (s[m] - '0') * scale;
            scale *= 0.1;
            ++m;
            digits = true;
        }
        if (digits) n = m;
    }
    if (!digits) return 0;
    v = val;
    return n;
}

int gcd(int a, int b)
{
    a = abs(a);
    b = abs(b);
    while (b) {
        int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// The form nearly every operator line has ("-x+1/2,y,z", "X,1/4-Y,Z"): signed letters and
// numbers of a few digits, fractions of them that are whole twelfths, ',' between components,
// blanks anywhere. Read with whole numbers along the same rules as the full parser below; true
// when the text is of that form and an operator (m then holds it), false for anything else,
// which the full parser reads (and refuses where it is no operator).
bool parsePlain(const char* text, T_RTMx* m)
{
    memset(m, 0, sizeof *m);
    int row = 0;
    State st = ST_START;
    int sign = 1;
    bool letter = false;
    unsigned used = 0;      // letters of the component, a bit each
    long t12 = 0;           // translation of the component, in twelfths
    long num = 0, den = 1;
    int densign = 1;
    auto commitNumber = [&]() -> bool {
        if (st == ST_NUM) {
            t12 += sign * 12 * num;
        } else if (st == ST_DEN) {
            if (den == 0 || 12 * num % den != 0) return false;
            t12 += sign * densign * (12 * num / den);
        }
        return t12 > -100000000 && t12 < 100000000;
    };
    for (const char* p = text;; ++p) {
        const char c = *p;
        switch (c) {
        case '\0':
        case ',':
            if (st == ST_SIGN || st == ST_BAR || st == ST_BARSIGN || !letter || !commitNumber()) return false;
            m->Tr[row] = static_cast<int>((t12 % 12 + 12) % 12);
            ++row;
            if (c == '\0') return row == 3;
            if (row > 2) return false;   // a separator after the third component
            st = ST_START;
            sign = 1;
            letter = false;
            used = 0;
            t12 = 0;
            break;
        case 'x': case 'y': case 'z': case 'X': case 'Y': case 'Z': {
            const int col = (c | 0x20) - 'x';
            if ((st != ST_START && st != ST_SIGN) || (used & (1u << col))) return false;
            used |= 1u << col;
            m->Rot[row * 3 + col] = sign;
            letter = true;
            st = ST_LETTER;
            break;
        }
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': {
            long v = 0;
            int n = 0;
            for (; n < 6 && p[n] >= '0' && p[n] <= '9'; ++n) v = 10 * v + (p[n] - '0');
            if ((p[n] >= '0' && p[n] <= '9') || p[n] == '.') return false;   // long or decimal
            if (st == ST_START || st == ST_SIGN) {
                num = v;
                st = ST_NUM;
            } else if (st == ST_BAR || st == ST_BARSIGN) {
                den = v;
                st = ST_DEN;
            } else {
                return false;
            }
            p += n - 1;
            break;
        }
        case '/':
            if (st != ST_NUM) return false;
            densign = 1;
            st = ST_BAR;
            break;
        case '+':
        case '-': {
            const int s = c == '-' ? -1 : 1;
            if (st == ST_BAR) {
                densign = s;
                st = ST_BARSIGN;
            } else if (st == ST_SIGN || st == ST_BARSIGN || !commitNumber()) {
                return false;
            } else {
                sign = s;
                st = ST_SIGN;
            }
            break;
        }
        case ' ':
            break;
        default:
            return false;
        }
    }
}

}  // namespace

int ParseSymXYZ(const char* text, T_RTMx* m)
{
    if (text && parsePlain(text, m)) return 0;
    memset(m, 0, sizeof *m);
    if (!text) return -1;

    int row = 0;               // component being read
    State st = ST_START;
    int sign = 1;              // sign of the term being read
    bool letter = false;       // the component has a coordinate letter
    bool used[3] = {false, false, false};
    double trans = 0.0;        // translation of the component, in cell periods
    double num = 0.0;          // numerator of the term being read
    double den = 1.0;
    int densign = 1;

    // Adds the number term just read to the translation; false for n/0 with n not 0.
    auto commitNumber = [&]() -> bool {
        if (st == ST_NUM) {
            trans += sign * num;
        } else if (st == ST_DEN) {
            if (den == 0.0) {
                if (num != 0.0) return false;
            } else {
                trans += sign * num / (densign * den);
            }
        }
        return true;
    };
    // Closes the component: checks its form and stores its translation.
    auto endComponent = [&]() -> bool {
        if (st == ST_SIGN || st == ST_BAR || st == ST_BARSIGN || !letter) return false;
        if (!commitNumber()) return false;
        const double t12 = 12.0 * trans;
        const double n = std::round(t12);  // halves away from zero
        if (fabs(t12 - n) > 0.12) return false;
        int tr = static_cast<int>(std::fmod(n, 12.0));
        if (tr < 0) tr += 12;
        m->Tr[row] = tr;
        return true;
    };

    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c == '\0' || c == ',' || c == ';') {
            if (row > 2) return -1;          // separator after the third component
            if (!endComponent()) return -1;
            ++row;
            if (c == '\0') break;
            if (row > 2) return -1;
            st = ST_START;
            sign = 1;
            letter = false;
            used[0] = used[1] = used[2] = false;
            trans = 0.0;
            continue;
        }
        const int up = toupper(static_cast<unsigned char>(c));
        if (up == 'X' || up == 'Y' || up == 'Z') {
            if (st != ST_START && st != ST_SIGN) return -1;
            const int col = up - 'X';
            if (used[col]) return -1;
            used[col] = true;
            m->Rot[row * 3 + col] = sign;
            letter = true;
            st = ST_LETTER;
        } else if (isdigit(static_cast<unsigned char>(c)) || c == '.') {
            double v = 0.0;
            const int n = readDecimal(p, v);
            if (n == 0) continue;            // a lone '.' is no number: skipped
            if (st == ST_START || st == ST_SIGN) {
                num = v;
                st = ST_NUM;
            } else if (st == ST_BAR || st == ST_BARSIGN) {
                den = v;
                st = ST_DEN;
            } else {
                return -1;
            }
            p += n - 1;
        } else if (c == '/' || c == ':') {
            if (st != ST_NUM) return -1;
            densign = 1;
            st = ST_BAR;
        } else if (c == '+' || c == '-') {
            const int s = c == '-' ? -1 : 1;
            if (st == ST_BAR) {
                densign = s;
                st = ST_BARSIGN;
            } else if (st == ST_SIGN || st == ST_BARSIGN) {
                return -1;                   // one sign at a time
            } else {
                if (!commitNumber()) return -1;
                sign = s;
                st = ST_SIGN;
            }
        }
        // blanks, tabs, '_' and any other character are skipped
    }
    return row == 3 ? 0 : -1;
}

const char* FormatFraction(int num, int den, char* buf, size_t size)
{
    static char sbuf[40];
    if (!buf) {
        buf = sbuf;
        size = sizeof sbuf;
    }
    if (den == 0 || size < 2) return nullptr;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    char tmp[40];
    if (num == 0) {
        snprintf(tmp, sizeof tmp, "0");
    } else {
        const int g = gcd(num, den);
        num /= g;
        den /= g;
        if (den == 1) snprintf(tmp, sizeof tmp, "%d", num);
        else snprintf(tmp, sizeof tmp, "%d/%d", num, den);
    }
    // A text that would reach the buffer's last character leaves no room for its end.
    if (strlen(tmp) >= size) {
        SetSgError("Internal Error: FormatFraction(): Buffer too small");
        return nullptr;
    }
    memcpy(buf, tmp, strlen(tmp) + 1);
    return buf;
}

const char* RTMx2XYZ(const T_RTMx* m)
{
    static char xyz[80];
    char out[160];
    size_t len = 0;
    auto put = [&](const char* s) {
        for (; *s && len + 1 < sizeof out; ++s) out[len++] = *s;
        out[len] = '\0';
    };
    out[0] = '\0';
    static const char letters[] = "XYZ";
    for (int row = 0; row < 3; ++row) {
        if (row) put(",");
        const size_t rowstart = len;
        if (m->Tr[row] != 0) {
            char frac[40];
            const char* f = FormatFraction(m->Tr[row], 12, frac, sizeof frac);
            if (!f) return nullptr;
            put(f);
        }
        for (int col = 0; col < 3; ++col) {
            const int v = m->Rot[row * 3 + col];
            if (v == 0) continue;
            char term[24];
            const char* plus = len > rowstart ? "+" : "";
            if (v == -1) snprintf(term, sizeof term, "-%c", letters[col]);
            else if (v == 1) snprintf(term, sizeof term, "%s%c", plus, letters[col]);
            else if (v < 0) snprintf(term, sizeof term, "-%d*%c", -v, letters[col]);
            else snprintf(term, sizeof term, "%s%d*%c", plus, v, letters[col]);
            put(term);
        }
        if (len == rowstart) put("0");   // a row of zeros still needs a term
    }
    if (len >= sizeof xyz) {
        SetSgError("Internal Error: RTMx2XYZ(): BufferXYZ too small");
        return nullptr;
    }
    memcpy(xyz, out, len + 1);
    return xyz;
}
