// The rotating log "Dbvia1.log" / "Dbvia2.log" in the current directory.
// An exclusive flock covers the size check, the rotation and the write, so
// concurrent writers (threads or processes) wait instead of losing lines.
// Only a regular file of our own is written; any other file under those
// names costs the line, never a write elsewhere or a wait.
#include "interno.h"
#include "mascara.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbvia {
namespace {

constexpr off_t LimiteRotacao = 1048576;
// Owner only: diagnostic lines may quote connection texts and data.
constexpr mode_t ModoLog = 0600;

bool DiretorioAtual(std::string &saida) {
    char buf[4096];
    if (getcwd(buf, sizeof buf) == nullptr) return false;
    saida = buf;
    return !saida.empty();
}

bool EscreveTudo(int fd, const char *dados, size_t tamanho) {
    while (tamanho > 0) {
        ssize_t n = write(fd, dados, tamanho);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        dados += n;
        tamanho -= static_cast<size_t>(n);
    }
    return true;
}

// A signal that arrives while another writer holds the lock must not cost the line.
bool TravaExclusiva(int fd) {
    int r;
    do {
        r = flock(fd, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

// Opens a log file only when it is a regular file of ours with no other name:
// in a folder another user can write, the name may be a link, a FIFO or
// someone else's file, and the line must not reach any of them.
int AbreArquivoNosso(const std::string &caminho, int modo) {
    int fd = open(caminho.c_str(), modo | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, ModoLog);
    if (fd < 0) return -1;
    struct stat st {};
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1 ||
        flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Copies the open log over the previous generation, through descriptors
// only; a failed copy is ignored.
void CopiaParaAnterior(int origem, const std::string &destino) {
    int fd = AbreArquivoNosso(destino, O_WRONLY);
    if (fd < 0) return;
    if (ftruncate(fd, 0) != 0) {
        close(fd);
        return;
    }
    char buf[65536];
    off_t pos = 0;
    for (;;) {
        ssize_t n = pread(origem, buf, sizeof buf, pos);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (!EscreveTudo(fd, buf, static_cast<size_t>(n))) break;
        pos += n;
    }
    close(fd);
}

std::string Carimbo() {
    time_t agora = time(nullptr);
    struct tm t {};
    localtime_r(&agora, &t);
    char buf[64];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d\t", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
             t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

} // namespace

void GravaLog(const char *texto) {
    std::string dir;
    if (!DiretorioAtual(dir)) return;
    const std::string atual = dir + "/Dbvia1.log";
    const std::string anterior = dir + "/Dbvia2.log";

    int fd = AbreArquivoNosso(atual, O_RDWR | O_APPEND);
    if (fd < 0) return;
    if (!TravaExclusiva(fd)) {
        close(fd);
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > LimiteRotacao) {
        CopiaParaAnterior(fd, anterior);
        if (ftruncate(fd, 0) != 0) { /* the line is still appended */
        }
    }
    // One write per line: a reader never sees half a line from this writer.
    std::string linha = Carimbo();
    linha += MascaraSenhas(texto ? texto : "");
    linha += "\r\n";
    EscreveTudo(fd, linha.data(), linha.size());
    close(fd); // also releases the lock
}

} // namespace dbvia
