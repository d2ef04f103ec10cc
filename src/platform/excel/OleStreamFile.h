#pragma once
// An OLE2 compound file holding one stream, written through libgsf. The stream's bytes are
// handed over as they come; the compound file's directory is written by close().

#include <QString>

#include <cstdint>
#include <cstdio>

typedef struct _GsfOutput GsfOutput;
typedef struct _GsfOutfile GsfOutfile;

class OleStreamFile {
public:
    // file: opened for writing, owned by the caller and left open. Errors raise EWriteError
    // naming displayName.
    OleStreamFile(std::FILE* file, const char* streamName, const QString& displayName);
    ~OleStreamFile();
    OleStreamFile(const OleStreamFile&) = delete;
    OleStreamFile& operator=(const OleStreamFile&) = delete;

    void write(const std::uint8_t* data, std::size_t size);
    void close();

private:
    [[noreturn]] void fail(GsfOutput* output, const char* what);

    QString m_displayName;
    GsfOutput* m_sink = nullptr;
    GsfOutfile* m_ole = nullptr;
    GsfOutput* m_stream = nullptr;
};
