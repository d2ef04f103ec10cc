/*
 * Writes one named stream inside an OLE2 compound file through libgsf. A stdio sink sits over the
 * caller's FILE, the compound file on top of the sink, and one child stream inside the compound
 * file. Bytes go to the child through write(). close() must close the child, then the compound
 * file, then the sink. Each failure becomes an EWriteError carrying libgsf's message when it has
 * one.
 */
#include "platform/excel/OleStreamFile.h"

#include "platform/base/Errors.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <mutex>

namespace {

void initGsf() {
    // gsf_init runs once per process, even when exports start on different threads.
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

} // namespace

OleStreamFile::OleStreamFile(std::FILE* file, const char* streamName, const QString& displayName)
    : m_displayName(displayName) {
    initGsf();
    // TRUE keeps the FILE open when the sink closes, so the caller can still flush and close it.
    m_sink = gsf_output_stdio_new_FILE("workbook", file, TRUE);
    if (!m_sink)
        throw EWriteError(displayName, QStringLiteral("The file could not be opened."));
    m_ole = gsf_outfile_msole_new(m_sink);
    if (!m_ole)
        fail(m_sink, "The compound file could not be created.");
    // FALSE makes the child a stream rather than a storage.
    m_stream = gsf_outfile_new_child(m_ole, streamName, FALSE);
    if (!m_stream)
        fail(GSF_OUTPUT(m_ole), "The workbook stream could not be created.");
}

OleStreamFile::~OleStreamFile() {
    // After a failure the outputs are still closed (libgsf complains about disposing of open
    // ones); what they write then goes to a file that the caller throws away.
    for (GsfOutput* out : {m_stream, m_ole ? GSF_OUTPUT(m_ole) : nullptr, m_sink}) {
        if (out && !gsf_output_is_closed(out))
            gsf_output_close(out);
    }
    if (m_stream)
        g_object_unref(m_stream);
    if (m_ole)
        g_object_unref(m_ole);
    if (m_sink)
        g_object_unref(m_sink);
}

void OleStreamFile::fail(GsfOutput* output, const char* what) {
    // Prefers libgsf's own error text for that output and falls back to what.
    const GError* err = output ? gsf_output_error(output) : nullptr;
    throw EWriteError(m_displayName, err && err->message ? QString::fromUtf8(err->message)
                                                         : QString::fromUtf8(what));
}

void OleStreamFile::write(const std::uint8_t* data, std::size_t size) {
    if (!gsf_output_write(m_stream, size, data))
        fail(m_stream, "The workbook stream could not be written.");
}

void OleStreamFile::close() {
    // The stream must be closed before the compound file, whose close writes the directory that
    // lists it.
    if (!gsf_output_close(m_stream))
        fail(m_stream, "The workbook stream could not be written.");
    if (!gsf_output_close(GSF_OUTPUT(m_ole)))
        fail(GSF_OUTPUT(m_ole), "The compound file could not be written.");
    // The compound file closes its sink itself; a sink still open is closed here.
    if (!gsf_output_is_closed(m_sink) && !gsf_output_close(m_sink))
        fail(m_sink, "The file could not be written.");
}
