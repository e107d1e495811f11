#include "media/JpegDecode.h"

#include "media/JpgBytes.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace
{

// libjpeg reports fatal errors through error_exit, which must not return; it jumps
// back to the decoding function with the message kept here.
struct TErrorManager {
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void OnFatalError(j_common_ptr info)
{
    auto *errors = reinterpret_cast<TErrorManager *>(info->err);
    (*info->err->format_message)(info, errors->Message);
    std::longjmp(errors->Jump, 1);
}

// Warnings (corrupt data that libjpeg recovers from) are not printed: the picture
// still shows.
void OnMessage(j_common_ptr, int) {}

// The picture's bytes fed to libjpeg a slice at a time: a picture is decoded without being
// held whole, and the decoder stops at its end marker, before any trailer.
struct TByteSource {
    jpeg_source_mgr Base;
    const TJpgBytes *Bytes;
    qint64 Next;      // offset of the slice after the one being read
    QByteArray Slice; // the slice being read
};

constexpr qint64 SliceSize = 64 * 1024;

void StartSource(j_decompress_ptr) {}
void EndSource(j_decompress_ptr) {}

boolean FillSource(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<TByteSource *>(info->src);
    auto *errors = reinterpret_cast<TErrorManager *>(info->err);
    bool failed = false;
    try {
        source->Slice = source->Bytes->Read(source->Next, SliceSize);
    } catch (const std::exception &e) {
        std::snprintf(errors->Message, sizeof errors->Message, "%s", e.what());
        failed = true;
    }
    if (failed)
        std::longjmp(errors->Jump, 1); // nothing of this frame needs destroying
    if (source->Slice.isEmpty()) {
        // Cut short: an end marker ends the picture, as libjpeg's own sources do.
        WARNMS(info, JWRN_JPEG_EOF);
        source->Slice = QByteArray("\xFF\xD9", 2);
    }
    source->Next += source->Slice.size();
    source->Base.next_input_byte = reinterpret_cast<const JOCTET *>(source->Slice.constData());
    source->Base.bytes_in_buffer = size_t(source->Slice.size());
    return TRUE;
}

void SkipSource(j_decompress_ptr info, long count)
{
    auto *source = reinterpret_cast<TByteSource *>(info->src);
    if (count <= 0)
        return;
    const size_t skipped = std::min(size_t(count), source->Base.bytes_in_buffer);
    source->Base.next_input_byte += skipped;
    source->Base.bytes_in_buffer -= skipped;
    source->Next += qint64(count) - qint64(skipped);
}

void UseSource(jpeg_decompress_struct *info, TByteSource *source)
{
    source->Base.init_source = StartSource;
    source->Base.fill_input_buffer = FillSource;
    source->Base.skip_input_data = SkipSource;
    source->Base.resync_to_restart = jpeg_resync_to_restart;
    source->Base.term_source = EndSource;
    source->Base.next_input_byte = nullptr;
    source->Base.bytes_in_buffer = 0;
    info->src = &source->Base;
}

// Largest denominator of 1, 2, 4, 8 that keeps width x height at least atLeast.
unsigned int ScaleDenominator(JDIMENSION width, JDIMENSION height, QSize atLeast)
{
    if (atLeast.isEmpty())
        return 1;
    unsigned int denominator = 1;
    while (denominator < 8 && width / (denominator * 2) >= static_cast<unsigned>(atLeast.width()) &&
           height / (denominator * 2) >= static_cast<unsigned>(atLeast.height()))
        denominator *= 2;
    return denominator;
}

// Adobe CMYK/YCCK pictures store inverted ink values.
void CmykToRgb(const JSAMPLE *cmyk, uchar *rgb, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        rgb[0] = static_cast<uchar>(c * k / 255);
        rgb[1] = static_cast<uchar>(m * k / 255);
        rgb[2] = static_cast<uchar>(y * k / 255);
    }
}

// Everything between setjmp and a possible longjmp works through pointers to objects
// owned by the caller, so nothing here has to survive the jump. Returns false with
// errors->Message set on a fatal error.
bool Decode(jpeg_decompress_struct *info, TErrorManager *errors, TByteSource *source, QSize atLeast,
            QImage *image, std::vector<JSAMPLE> *row)
{
    if (setjmp(errors->Jump))
        return false;
    jpeg_create_decompress(info);
    UseSource(info, source);
    jpeg_read_header(info, TRUE);
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    info->scale_num = 1;
    info->scale_denom = ScaleDenominator(info->image_width, info->image_height, atLeast);
    jpeg_start_decompress(info);
    *image = QImage(static_cast<int>(info->output_width), static_cast<int>(info->output_height),
                    QImage::Format_RGB888);
    if (image->isNull()) {
        std::snprintf(errors->Message, sizeof errors->Message,
                      "the picture (%u x %u pixels) is too large to show", info->output_width,
                      info->output_height);
        return false;
    }
    if (cmyk)
        row->resize(static_cast<std::size_t>(info->output_width) * 4);
    while (info->output_scanline < info->output_height) {
        uchar *line = image->scanLine(static_cast<int>(info->output_scanline));
        JSAMPROW target = cmyk ? row->data() : line;
        jpeg_read_scanlines(info, &target, 1);
        if (cmyk)
            CmykToRgb(row->data(), line, info->output_width, info->saw_Adobe_marker);
    }
    jpeg_finish_decompress(info);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray &bytes, QSize atLeast)
{
    return DecodeJpeg(TJpgBytes(bytes), atLeast);
}

QImage DecodeJpeg(const TJpgBytes &bytes, QSize atLeast)
{
    jpeg_decompress_struct info{};
    TByteSource source{};
    source.Bytes = &bytes;
    TErrorManager errors{};
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = OnFatalError;
    errors.Base.emit_message = OnMessage;
    QImage image;
    std::vector<JSAMPLE> row;
    const bool decoded = Decode(&info, &errors, &source, atLeast, &image, &row);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        throw std::runtime_error(std::string("The picture cannot be decoded: ") + errors.Message);
    return image;
}
