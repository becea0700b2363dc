#include "image_jpeg.h"

#include "api_support.h"
#include "engine_state.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <jpeglib.h>
// jpeglib.h must come first.
#include <jerror.h>
#include <jpegint.h>

// libjpeg reports fatal errors through a callback that must not return. It is left
// with longjmp (the library is C, so nothing is skipped that needs unwinding); every
// C++ object that lives across a setjmp below is owned by a heap record declared
// before it, so the jump skips no destructor.

namespace ombrel {
namespace {

// Progressive files can hold endless scans that each re-decode the whole image.
constexpr int kMaxScans = 1000;
// Warnings logged of one file; past them, one line says more came.
constexpr std::size_t kMaxHeldWarnings = 64;

// A harmless warning, kept with its place until the picture is known whole.
struct HeldWarning {
    char text[JMSG_LENGTH_MAX];
    std::size_t offset;
    int scan;
    unsigned row, rows;
    const char* note;  // what it leaves of the picture, or null: nothing
};

using DecodeMcu = boolean (*)(j_decompress_ptr, JBLOCKROW*);

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool ranOut;  // the data ended early: the fault lies at its end
    unsigned scanned;  // components some scan has covered, one bit each
    // Where harmless warnings are logged from; none while encoding.
    const std::string* source;
    const uint8_t* data;
    std::size_t size;
    int loggedScan;  // the last scan whose arithmetic-coded data was logged as ending early
    std::vector<HeldWarning>* held;  // harmless warnings, logged when the decode ends
    // The library's own MCU decoder, and the MCU it decodes: its index in the
    // scan numbered mcuScan.
    DecodeMcu decodeMcu;
    int mcuScan;
    long long mcu;
    std::size_t scanStart;  // where the entropy-coded data of scan mcuScan starts
};

[[noreturn]] void jumpOut(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    cinfo->err->format_message(cinfo, reinterpret_cast<ErrorManager*>(cinfo->err)->message);
    jumpOut(cinfo);
}

// Where the library stopped reading. The entropy decoder keeps its own copy of the
// position while inside a scan, so this may lag a little behind the fault.
std::size_t inputOffset(const jpeg_decompress_struct& cinfo, const uint8_t* data, std::size_t size) {
    if (reinterpret_cast<const ErrorManager*>(cinfo.err)->ranOut) return size;
    if (!cinfo.src) return 0;
    const auto next = reinterpret_cast<uintptr_t>(cinfo.src->next_input_byte);
    const auto begin = reinterpret_cast<uintptr_t>(data);
    if (next >= begin && next - begin <= size) return std::size_t(next - begin);
    return size;
}

// A scan is being decoded: its rows are counted from the first. Between scans the
// row count stands at the end of the scan before, and before the first it is zero.
bool insideScan(const jpeg_decompress_struct& d) {
    return d.input_scan_number > 0 && d.input_iMCU_row < d.total_iMCU_rows;
}

// " (scan <s>, MCU row <r> of <t>)", or nothing between scans (the row past the last).
std::string rowPlace(int scan, unsigned row, unsigned rows) {
    if (row > rows) return {};
    return " (scan " + std::to_string(scan) + ", MCU row " + std::to_string(row) + " of " + std::to_string(rows) + ")";
}

// Logs "<source>: <what> at offset <n> (scan <s>, MCU row <r> of <t>)<after>".
void logAtRow(const jpeg_decompress_struct& d, const char* what, unsigned row, const char* after) {
    const auto* err = reinterpret_cast<const ErrorManager*>(d.err);
    if (!err->source) return;
    try {
        logLine(1, *err->source + ": " + what + " at offset " + std::to_string(inputOffset(d, err->data, err->size)) +
                       rowPlace(d.input_scan_number, row, d.total_iMCU_rows) + after);
    } catch (...) {
        // A log line that cannot be made costs nothing but the line.
    }
}

void logHeld(const std::vector<HeldWarning>& held, const std::string& source, const char* after) {
    for (const HeldWarning& w : held) {
        try {
            logLine(1, source + ": " + w.text + " at offset " + std::to_string(w.offset) +
                           rowPlace(w.scan, w.row, w.rows) + (w.note ? w.note : after));
        } catch (...) {
            // As in logAtRow.
        }
    }
}

// A warning that leaves every pixel decoded from the file is logged once the
// picture is known whole; were it logged at once, a fault found later would
// leave a line calling a refused picture whole.
void holdWarning(j_common_ptr cinfo, const char* note = nullptr) {
    if (!cinfo->is_decompressor) return;
    const auto& d = *reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (!err->held) return;
    // A file can be made of little but bytes between markers, each a warning.
    if (err->held->size() > kMaxHeldWarnings) return;
    try {
        HeldWarning warning{};
        if (err->held->size() == kMaxHeldWarnings)
            std::snprintf(warning.text, JMSG_LENGTH_MAX, "more warnings, the next");
        else
            cinfo->err->format_message(cinfo, warning.text);
        warning.offset = inputOffset(d, err->data, err->size);
        warning.scan = d.input_scan_number;
        warning.row = d.input_iMCU_row + 1;
        warning.rows = d.total_iMCU_rows;
        warning.note = note;
        err->held->push_back(warning);
    } catch (...) {
        // A log line that cannot be kept costs nothing but the line.
    }
}

// The library's MCU decoder, counting the MCUs of each scan as it goes: where a
// scan's data ran out is then known to the MCU. A source in memory never
// suspends, so no MCU is decoded twice.
boolean countedDecodeMcu(j_decompress_ptr cinfo, JBLOCKROW* blocks) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (err->mcuScan != cinfo->input_scan_number) {
        err->mcuScan = cinfo->input_scan_number;
        err->mcu = 0;
        // Nothing of the scan's data is read before its first MCU.
        err->scanStart = inputOffset(*cinfo, err->data, err->size);
    } else {
        ++err->mcu;
    }
    return err->decodeMcu(cinfo, blocks);
}

// Each scan may set the decoder anew as it starts; called before its first MCU.
void countMcus(jpeg_decompress_struct& d) {
    if (!d.entropy || d.entropy->decode_mcu == countedDecodeMcu) return;
    reinterpret_cast<ErrorManager*>(d.err)->decodeMcu = d.entropy->decode_mcu;
    d.entropy->decode_mcu = countedDecodeMcu;
}

// What a scan's data that a marker ends in the MCU being decoded leaves of the
// picture, or null when that MCU is not the last of its scan or of its restart
// interval. An encoder that left out the last bits of a scan (or interval) ends
// its data so: only that MCU is read in part from zeros, as libjpeg reads it.
const char* endInLastMcu(const jpeg_decompress_struct& d) {
    const auto* err = reinterpret_cast<const ErrorManager*>(d.err);
    if (!err->decodeMcu || err->mcuScan != d.input_scan_number) return nullptr;
    if (err->mcu + 1 == static_cast<long long>(d.MCUs_per_row) * d.MCU_rows_in_scan)
        return "; the data ends in the scan's last MCU, whose missing bits are read as zeros";
    if (d.restart_interval > 0 && (err->mcu + 1) % d.restart_interval == 0)
        return "; the data ends in the last MCU of a restart interval, whose missing bits are read as zeros";
    return nullptr;
}

bool isRestartMarker(int marker) { return marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7; }

// The bits of a scan's entropy-coded data, as the library reads them: a 0xFF
// byte is stuffed with a 0x00 after it, and any other byte after 0xFF (fill
// bytes aside) is a marker, which ends the data.
class ScanBits {
public:
    ScanBits(const uint8_t* data, std::size_t size, std::size_t at) : data_(data), size_(size), at_(at) {}

    // Moves past the restart markers that end the first `intervals` intervals.
    bool skipIntervals(long long intervals) {
        for (long long n = 0; n < intervals;) {
            int marker = 0;
            if (!nextByte(marker)) {
                if (!isRestartMarker(marker)) return false;
                ++n;
                left_ = 0;
            }
        }
        return true;
    }
    // The next `n` bits (at most 16) into value; false when the data ends first,
    // value then holding the bits there were, the rest read as zeros (as the
    // library reads them), and missing how many were not there.
    bool bits(int n, unsigned& value, int& missing) {
        value = 0;
        for (int i = 0; i < n; ++i) {
            if (left_ == 0) {
                int marker = 0;
                if (!nextByte(marker)) {
                    missing = n - i;
                    value <<= missing;
                    return false;
                }
            }
            --left_;
            value = value << 1 | ((byte_ >> left_) & 1u);
        }
        return true;
    }

private:
    // Loads the next data byte; false at a marker (its code in marker) or the end.
    bool nextByte(int& marker) {
        if (at_ >= size_) return false;
        unsigned b = data_[at_++];
        if (b == 0xFF) {
            while (at_ < size_ && data_[at_] == 0xFF) ++at_;
            if (at_ >= size_) return false;
            if (data_[at_] != 0) {
                marker = data_[at_++];
                return false;
            }
            ++at_;
        }
        byte_ = b;
        left_ = 8;
        return true;
    }

    const uint8_t* data_;
    std::size_t size_, at_;
    unsigned byte_ = 0;
    int left_ = 0;
};

// Of the codes of the table that begin with the `length` bits of prefix, the
// fewest blocks an end-of-band run one of them starts covers; 0 when one of
// them is no such run, or none begins so.
unsigned fewestRunBlocks(const JHUFF_TBL& table, unsigned prefix, int length) {
    unsigned fewest = 0;
    int first = 0;
    unsigned firstCode = 0;
    for (int l = 1; l <= 16; ++l) {
        const int count = table.bits[l];
        for (int i = 0; i < count && l > length; ++i) {
            if ((firstCode + unsigned(i)) >> (l - length) != prefix) continue;
            const int symbol = table.huffval[first + i];
            const int r = symbol >> 4;
            if ((symbol & 15) != 0 || r == 15) return 0;
            fewest = fewest == 0 ? 1u << r : std::min(fewest, 1u << r);
        }
        first += count;
        firstCode = (firstCode + unsigned(count)) << 1;
    }
    return fewest;
}

// The symbol of the Huffman table coded next, or -1 when the data ends inside
// its code or the code is none of the table's. Where the data ends inside it,
// runAtLeast says how many blocks an end-of-band run it starts covers at the
// fewest, whichever code of the table the bits there were begin: 0 when one of
// them is no such run.
int huffmanSymbol(const JHUFF_TBL& table, ScanBits& in, unsigned& runAtLeast) {
    runAtLeast = 0;
    unsigned code = 0;
    int first = 0;  // index in huffval of the first symbol of this length
    unsigned firstCode = 0;
    for (int length = 1; length <= 16; ++length) {
        unsigned bit = 0;
        int missing = 0;
        if (!in.bits(1, bit, missing)) {
            runAtLeast = fewestRunBlocks(table, code, length - 1);
            return -1;
        }
        code = code << 1 | bit;
        const int count = table.bits[length];
        if (code - firstCode < unsigned(count)) return table.huffval[first + int(code - firstCode)];
        first += count;
        firstCode = (firstCode + unsigned(count)) << 1;
    }
    return -1;
}

// In the first AC scan of a band of a progressive file, the first MCU of the
// interval being read that bits missing where a marker ends its data could
// change; -1 when it cannot be told. Its MCUs are single blocks. A run of blocks
// with nothing left in the band (an end-of-band run) is coded once, at its first
// block: where the data ends inside the run's length, the blocks the shortest
// run those bits allow covers are the same whatever bits are missing, and the
// library, reading the missing bits as zeros, decodes them so.
long long firstChangeableMcu(const jpeg_decompress_struct& d, long long mcus) {
    const auto* err = reinterpret_cast<const ErrorManager*>(d.err);
    if (!d.progressive_mode || d.Ss == 0 || d.Ah != 0 || d.comps_in_scan != 1 || !d.cur_comp_info[0]) return -1;
    const JHUFF_TBL* table = d.ac_huff_tbl_ptrs[d.cur_comp_info[0]->ac_tbl_no];
    if (!table) return -1;
    ScanBits in(err->data, err->size, err->scanStart);
    const long long interval = d.restart_interval > 0 ? err->mcu / d.restart_interval : 0;
    if (!in.skipIntervals(interval)) return -1;
    const long long first = interval * (d.restart_interval > 0 ? d.restart_interval : 0);
    unsigned run = 0;  // blocks left in the end-of-band run, the one being read included
    for (long long mcu = first; mcu < mcus; ++mcu) {
        if (run > 0) {
            --run;
            continue;
        }
        for (int k = d.Ss; k <= d.Se; ++k) {
            unsigned runAtLeast = 0;
            const int symbol = huffmanSymbol(*table, in, runAtLeast);
            // Ended inside the code of a run, the run covers this block at least.
            if (symbol < 0) return mcu + runAtLeast;
            const int r = symbol >> 4, size = symbol & 15;
            unsigned value = 0;
            int missing = 0;
            if (size > 0) {
                if (!in.bits(size, value, missing)) return mcu;
                k += r;
            } else if (r == 15) {
                k += 15;
            } else {
                run = 1u << r;
                if (r > 0 && !in.bits(r, value, missing)) return mcu + (run + value);
                run += value;
                --run;
                break;
            }
        }
    }
    return -1;
}

// What a scan's data that a marker ends before its last MCU leaves of the
// picture when, all the same, only that MCU could change (see
// firstChangeableMcu), or null.
const char* endCoversUpToLastMcu(const jpeg_decompress_struct& d) {
    const auto* err = reinterpret_cast<const ErrorManager*>(d.err);
    if (!err->decodeMcu || err->mcuScan != d.input_scan_number) return nullptr;
    const long long mcus = static_cast<long long>(d.MCUs_per_row) * d.MCU_rows_in_scan;
    long long last = mcus - 1;
    if (d.restart_interval > 0) last = std::min(last, (err->mcu / d.restart_interval + 1) * d.restart_interval - 1);
    const long long changeable = firstChangeableMcu(d, last + 1);
    if (changeable < last) return nullptr;
    return "; the data ends in an end-of-band run that covers every MCU of its scan or restart interval but the "
           "last, whose missing bits are read as zeros";
}

// The data of the scan being read ended before its last MCU was decoded: the
// library would go on from made-up bits, so the picture is refused, naming the
// scan and the row.
[[noreturn]] void refuseCutScan(j_common_ptr cinfo, const char* what) {
    const auto& d = *reinterpret_cast<j_decompress_ptr>(cinfo);
    std::snprintf(reinterpret_cast<ErrorManager*>(cinfo->err)->message, JMSG_LENGTH_MAX,
                  "%s (scan %d, MCU row %u of %u)", what, d.input_scan_number, d.input_iMCU_row + 1,
                  d.total_iMCU_rows);
    jumpOut(cinfo);
}

// A scan that sends a coefficient of its band from other bits than the scans before
// it left (a refinement of what no scan brought or past a lost refinement, a first
// pass sent again): libjpeg goes on from the wrong bits with only a warning, and most
// pixels are wrong. Read as the warning is raised, before the library notes the
// scan as the coefficient's. (An AC scan before its DC one warns of the DC, outside
// its band: harmless if the DC scan comes later, which missingScans sees to.)
bool sendsUnexpectedBits(const jpeg_decompress_struct& d) {
    const int component = d.err->msg_parm.i[0], coefficient = d.err->msg_parm.i[1];
    return d.coef_bits && component >= 0 && component < d.num_components && coefficient >= d.Ss &&
           coefficient <= d.Se && coefficient < DCTSIZE2;
}

// Names the scan, the component and the bits, for sendsUnexpectedBits.
void describeProgression(const jpeg_decompress_struct& d, char* out) {
    const int component = d.err->msg_parm.i[0], coefficient = d.err->msg_parm.i[1];
    const int sent = d.coef_bits[component][coefficient], scan = d.input_scan_number;
    const char* lead = "inconsistent progression: scan";
    if (d.Ah == 0)
        std::snprintf(out, JMSG_LENGTH_MAX,
                      "%s %d sends component %d coefficient %d anew, the scans before it having sent its bits down "
                      "to bit %d",
                      lead, scan, component, coefficient, sent);
    else if (sent < 0)
        std::snprintf(out, JMSG_LENGTH_MAX,
                      "%s %d refines component %d coefficient %d from bit %d, but no scan before it sent any of "
                      "its bits",
                      lead, scan, component, coefficient, d.Ah);
    else
        std::snprintf(out, JMSG_LENGTH_MAX,
                      "%s %d refines component %d coefficient %d from bit %d, but the scans before it sent its bits "
                      "down to bit %d only",
                      lead, scan, component, coefficient, d.Ah, sent);
}

// The library "recovers" from missing or corrupt data by filling grey: a picture
// so mended is refused. What leaves every pixel decoded from the file passes, and
// is logged: bytes between segments, loose scan parameters, scans out of turn, a
// file that lacks only its end marker.
void emitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    ++cinfo->err->num_warnings;
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    const auto* d = cinfo->is_decompressor ? reinterpret_cast<j_decompress_ptr>(cinfo) : nullptr;
    switch (cinfo->err->msg_code) {
        case JWRN_ADOBE_XFORM:
        case JWRN_JFIF_MAJOR:
        case JWRN_BOGUS_ICC: return;
        case JWRN_JPEG_EOF:
            // The library puts an end marker in the file's place. Huffman-coded data
            // says when it needs bits past it (below); arithmetic-coded data takes
            // zeros after a marker in silence, so the file's end met inside a scan,
            // in any row, is the only word that its data is cut.
            err->ranOut = true;
            if (d && d->arith_code && insideScan(*d)) refuseCutScan(cinfo, "Premature end of JPEG file");
            return;
        case JWRN_HIT_MARKER:
            // Raised only when a code needs bits past the scan's data (once an
            // interval), so the MCU being decoded and the ones after it in the
            // interval, in whichever row and whatever kind of scan, are made up.
            // Where that MCU is the interval's last and a marker of the file ends
            // the data, only its last bits are missing.
            if (d && !err->ranOut) {
                const char* note = endInLastMcu(*d);
                if (!note) note = endCoversUpToLastMcu(*d);
                if (note) {
                    holdWarning(cinfo, note);
                    return;
                }
            }
            if (d) refuseCutScan(cinfo, err->ranOut ? "Premature end of JPEG file"
                                                    : "Corrupt JPEG data: premature end of data segment");
            break;
        case JWRN_HUFF_BAD_CODE:
            // Once a scan's data ran out where only the MCU being decoded could
            // change (above), that MCU reads zeros, which may make no code; and a
            // later scan that refines such an MCU may read its bits amiss. Either
            // way only that MCU, the last of its scan or interval, is left
            // otherwise than the file would have it.
            if (d && ((d->entropy && d->entropy->insufficient_data) || endInLastMcu(*d))) {
                holdWarning(cinfo);
                return;
            }
            break;
        case JWRN_MUST_RESYNC:
            // A restart marker missing where an interval's data ends: cut there, or lost.
            if (d) {
                char text[JMSG_LENGTH_MAX];
                cinfo->err->format_message(cinfo, text);
                refuseCutScan(cinfo, text);
            }
            break;
        case JWRN_BOGUS_PROGRESSION:
            if (d && sendsUnexpectedBits(*d)) {
                describeProgression(*d, err->message);
                jumpOut(cinfo);
            }
            holdWarning(cinfo);
            return;
        case JWRN_EXTRANEOUS_DATA:
        case JWRN_NOT_SEQUENTIAL: holdWarning(cinfo); return;
        default: break;
    }
    errorExit(cinfo);
}

void watchScans(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    countMcus(*d);
    for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (d->cur_comp_info[i] && d->cur_comp_info[i]->component_index < 32)
            err->scanned |= 1u << d->cur_comp_info[i]->component_index;
    // The arithmetic decoder meets a marker in silence and goes on with zeros, by
    // the coding's convention: its encoder leaves out the zeros a scan ends with, so a
    // whole file's data often ends rows early, and a cut file with an end marker
    // after it is byte for byte a whole one of another picture. Both load as
    // libjpeg decodes them; the early end is logged, once a scan. Called between
    // rows, so input_iMCU_row is the next row to read.
    if (d->arith_code && d->unread_marker && !isRestartMarker(d->unread_marker) &&
        d->input_iMCU_row < d->total_iMCU_rows && d->input_scan_number != err->loggedScan) {
        err->loggedScan = d->input_scan_number;
        logAtRow(*d, "arithmetic-coded data ends early", d->input_iMCU_row, "; the rows after it are decoded from zeros");
    }
    if (d->input_scan_number <= kMaxScans) return;
    std::snprintf(err->message, JMSG_LENGTH_MAX, "more than %d scans", kMaxScans);
    jumpOut(cinfo);
}

void setUpErrors(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.message[0] = 0;
    err.ranOut = false;
    err.scanned = 0;
    err.source = nullptr;
    err.data = nullptr;
    err.size = 0;
    err.loggedScan = 0;
    err.held = nullptr;
    err.decodeMcu = nullptr;
    err.mcuScan = 0;
    err.mcu = 0;
    err.scanStart = 0;
}

struct Decoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    std::vector<uint8_t> row;
    bool created = false;
    ~Decoder() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// An end marker in place of whole scans leaves no warning behind: what no scan
// brought (a component, or coefficients a progressive file never finished) is
// missing data all the same. Empty when nothing is missing.
std::string missingScans(const jpeg_decompress_struct& cinfo) {
    for (int c = 0; c < cinfo.num_components; ++c)
        if (c >= 32 || !(reinterpret_cast<const ErrorManager*>(cinfo.err)->scanned & 1u << c))
            return "component " + std::to_string(c) + ", which no scan holds";
    if (!cinfo.progressive_mode || !cinfo.coef_bits) return {};
    for (int c = 0; c < cinfo.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (const int bits = cinfo.coef_bits[c][k]; bits != 0)
                return "progressive scans missing: component " + std::to_string(c) + " coefficient " +
                       std::to_string(k) +
                       (bits < 0 ? " has no bits" : " has its bits down to bit " + std::to_string(bits) + " only");
    return {};
}

// Reads the headers up to the first scan, the scans watched as they come.
// The caller's setjmp is in place.
void openData(Decoder& d, const uint8_t* data, std::size_t size, const ImageLimits& limits) {
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    // Whole-image coefficients (progressive and multi-scan files) take two bytes a
    // sample, four components at most at full size.
    d.cinfo.mem->max_memory_to_use = long(limits.maxPixels * 10 + (int64_t(16) << 20));
    d.progress.progress_monitor = watchScans;
    d.cinfo.progress = &d.progress;
    jpeg_mem_src(&d.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.cinfo, TRUE);
}

// Adobe's CMYK files store inverted ink, so the plain product gives the colour.
void appendRow(const Decoder& d, Image& image) {
    const std::size_t w = d.cinfo.output_width;
    const std::size_t at = image.rgba.size();
    image.rgba.resize(at + w * 4);
    uint8_t* dst = image.rgba.data() + at;
    const uint8_t* src = d.row.data();
    if (d.cinfo.out_color_space == JCS_CMYK) {
        for (std::size_t x = 0; x < w; ++x) {
            const unsigned k = src[4 * x + 3];
            dst[4 * x] = uint8_t(src[4 * x] * k / 255);
            dst[4 * x + 1] = uint8_t(src[4 * x + 1] * k / 255);
            dst[4 * x + 2] = uint8_t(src[4 * x + 2] * k / 255);
            dst[4 * x + 3] = 255;
        }
    } else {
        for (std::size_t x = 0; x < w; ++x) {
            dst[4 * x] = src[3 * x], dst[4 * x + 1] = src[3 * x + 1], dst[4 * x + 2] = src[3 * x + 2];
            dst[4 * x + 3] = 255;
        }
    }
}

// Compressed bytes go straight into a vector, so a failure leaks nothing.
struct VectorDestination {
    jpeg_destination_mgr pub;
    std::vector<uint8_t>* out;
};

void startOutput(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    dest->out->resize(1 << 16);
    dest->pub.next_output_byte = dest->out->data();
    dest->pub.free_in_buffer = dest->out->size();
}

boolean growOutput(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    const std::size_t used = dest->out->size();
    try {
        dest->out->resize(used * 2);
    } catch (const std::bad_alloc&) {
        std::snprintf(reinterpret_cast<ErrorManager*>(cinfo->err)->message, JMSG_LENGTH_MAX, "out of memory");
        jumpOut(reinterpret_cast<j_common_ptr>(cinfo));
    }
    dest->pub.next_output_byte = dest->out->data() + used;
    dest->pub.free_in_buffer = dest->out->size() - used;
    return TRUE;
}

void finishOutput(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    dest->out->resize(dest->out->size() - dest->pub.free_in_buffer);
}

struct Encoder {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    VectorDestination dest{};
    std::vector<uint8_t> out, row;
    bool created = false;
    ~Encoder() {
        if (created) jpeg_destroy_compress(&cinfo);
    }
};

}  // namespace

bool isJpeg(const uint8_t* data, std::size_t size) { return size >= 2 && data[0] == 0xFF && data[1] == 0xD8; }

namespace {

// The caller logs the harmless warnings kept in `held`, whichever way this ends.
Image readPicture(const uint8_t* data, std::size_t size, const std::string& source, const ImageLimits& limits,
                  std::vector<HeldWarning>& held) {
    if (!isJpeg(data, size)) failImage(source, "not a JPEG file", 0);
    Image image;
    const auto d = std::make_unique<Decoder>();
    d->cinfo.err = &d->err.pub;
    setUpErrors(d->err);
    d->err.source = &source;
    d->err.data = data;
    d->err.size = size;
    d->err.held = &held;
    if (setjmp(d->err.jump)) failImage(source, d->err.message, inputOffset(d->cinfo, data, size));

    openData(*d, data, size, limits);
    checkClaimedSize(d->cinfo.image_width, d->cinfo.image_height, limits, source, inputOffset(d->cinfo, data, size));
    const J_COLOR_SPACE space = d->cinfo.jpeg_color_space;
    d->cinfo.out_color_space = space == JCS_CMYK || space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&d->cinfo);

    image.width = int(d->cinfo.output_width);
    image.height = int(d->cinfo.output_height);
    d->row.resize(std::size_t(d->cinfo.output_width) * std::size_t(d->cinfo.output_components));
    // Rows are appended as they decode: the pages of rows a refused file never
    // reaches are never touched, and no row is copied twice.
    image.rgba.reserve(std::size_t(image.width) * std::size_t(image.height) * 4);
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        JSAMPROW rows[1] = {d->row.data()};
        if (jpeg_read_scanlines(&d->cinfo, rows, 1) != 1)
            failImage(source, "no more scan lines", inputOffset(d->cinfo, data, size));
        appendRow(*d, image);
    }
    if (const std::string missing = missingScans(d->cinfo); !missing.empty())
        failImage(source, missing, inputOffset(d->cinfo, data, size));
    // No jpeg_finish_decompress: a file that lacks only its end marker is still whole.
    return image;
}

}  // namespace

Image decodeJpeg(const uint8_t* data, std::size_t size, const std::string& source, const ImageLimits& limits) {
    std::vector<HeldWarning> held;
    try {
        Image image = readPicture(data, size, source, limits, held);
        logHeld(held, source, "; the picture is whole");
        return image;
    } catch (const ApiError&) {
        logHeld(held, source, "");
        throw;
    }
}

std::vector<uint8_t> encodeJpeg(const Image& image, int quality, const std::string& dest) {
    const auto e = std::make_unique<Encoder>();
    e->cinfo.err = &e->err.pub;
    setUpErrors(e->err);
    if (setjmp(e->err.jump)) throw ApiError("cannot write image " + dest + ": " + e->err.message);

    jpeg_create_compress(&e->cinfo);
    e->created = true;
    e->dest.pub.init_destination = startOutput;
    e->dest.pub.empty_output_buffer = growOutput;
    e->dest.pub.term_destination = finishOutput;
    e->dest.out = &e->out;
    e->cinfo.dest = &e->dest.pub;
    e->cinfo.image_width = JDIMENSION(image.width);
    e->cinfo.image_height = JDIMENSION(image.height);
    e->cinfo.input_components = 3;
    e->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e->cinfo);
    jpeg_set_quality(&e->cinfo, quality, TRUE);
    jpeg_start_compress(&e->cinfo, TRUE);
    const std::size_t w = std::size_t(image.width);
    e->row.resize(w * 3);
    while (e->cinfo.next_scanline < e->cinfo.image_height) {
        const uint8_t* src = image.rgba.data() + std::size_t(e->cinfo.next_scanline) * w * 4;
        for (std::size_t x = 0; x < w; ++x)
            e->row[3 * x] = src[4 * x], e->row[3 * x + 1] = src[4 * x + 1], e->row[3 * x + 2] = src[4 * x + 2];
        JSAMPROW rows[1] = {e->row.data()};
        jpeg_write_scanlines(&e->cinfo, rows, 1);
    }
    jpeg_finish_compress(&e->cinfo);
    return std::move(e->out);
}

}  // namespace ombrel
