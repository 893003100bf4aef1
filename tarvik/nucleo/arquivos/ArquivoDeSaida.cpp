/*
 * Writes bytes to a path in the order Abre, Escreve as often as needed, Conclui. For a regular
 * file the bytes go to a temporary neighbour that Conclui renames over the target; other kinds are
 * written directly. A non-empty temporario marks the first case, and the destructor deletes
 * whatever it still names.
 */
#include "ArquivoDeSaida.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace nucleo {

namespace {

QString Motivo(int numero) { return QString::fromLocal8Bit(strerror(numero)); }

// A socket takes a connection, not an open().
int ConectaSocket(const QByteArray &nome) {
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    // Leaves room for the terminating zero. errno is set by hand because Abre builds its message
    // from it.
    if (static_cast<size_t>(nome.size()) >= sizeof endereco.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(endereco.sun_path, nome.constData(), static_cast<size_t>(nome.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) == 0) return fd;
    // close may change errno, and the caller needs the reason connect failed.
    const int numero = errno;
    close(fd);
    errno = numero;
    return -1;
}

// Where a regular file ends up: a link is followed, as an editor saving
// through it would.
QByteArray Resolvido(const QByteArray &nome) {
    char resolvido[PATH_MAX];
    if (realpath(nome.constData(), resolvido)) return resolvido;
    return nome; // not there yet
}

} // namespace

bool ArquivoDeSaida::Abre(const QString &caminho) {
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st {};
    // Follows links, so a link to a folder is refused as a folder.
    const bool existe = stat(nome.constData(), &st) == 0;
    if (existe && S_ISDIR(st.st_mode)) return Falhou(QString::fromUtf8("é uma pasta"));
    if (existe && !S_ISREG(st.st_mode)) {
        fd = S_ISSOCK(st.st_mode) ? ConectaSocket(nome)
                                  : open(nome.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        return fd >= 0 || Falhou(Motivo(errno));
    }
    final = Resolvido(nome);
    const qsizetype barra = final.lastIndexOf('/');
    // Same folder as the target, because rename cannot cross file systems: "/tmp/a.csv" gives
    // "/tmp/.tarvik-XXXXXX". mkostemp then replaces the X's in place, leaving the real name here.
    temporario = (barra < 0 ? QByteArray() : final.left(barra + 1)) + ".tarvik-XXXXXX";
    fd = mkostemp(temporario.data(), O_CLOEXEC); // 0600 whatever the umask
    if (fd >= 0) return true;
    // Nothing was created, so the destructor must have nothing to delete.
    temporario.clear();
    return Falhou(Motivo(errno));
}

ArquivoDeSaida::~ArquivoDeSaida() {
    if (fd >= 0) close(fd);
    if (!temporario.isEmpty()) unlink(temporario.constData());
}

bool ArquivoDeSaida::Falhou(const QString &motivo) {
    erro = motivo;
    return false;
}

bool ArquivoDeSaida::Escreve(const QByteArray &bytes) {
    if (fd < 0) return false;
    const char *p = bytes.constData();
    size_t resta = static_cast<size_t>(bytes.size());
    while (resta > 0) {
        const ssize_t n = write(fd, p, resta);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes 0 bytes is treated as an I/O error, or the loop could spin forever.
        // Short writes just advance p.
        if (n <= 0) return Falhou(Motivo(n < 0 ? errno : EIO));
        p += n;
        resta -= static_cast<size_t>(n);
    }
    return true;
}

bool ArquivoDeSaida::Conclui() {
    if (fd < 0) return false;
    const bool regular = !temporario.isEmpty();
    // Synced before the rename, so that a crash does not leave the final name on unwritten data.
    if (regular && fsync(fd) != 0) return Falhou(Motivo(errno));
    const int fechado = close(fd);
    // Cleared even if close failed, so that the destructor does not close the descriptor twice.
    fd = -1;
    if (fechado != 0) return Falhou(Motivo(errno));
    if (!regular) return true;
    if (rename(temporario.constData(), final.constData()) != 0) return Falhou(Motivo(errno));
    // From here on the destructor has nothing to remove.
    temporario.clear();
    return true;
}

bool EscreveArquivo(const QString &caminho, const QByteArray &bytes, QString &erro) {
    ArquivoDeSaida arquivo;
    const bool escrito = arquivo.Abre(caminho) && arquivo.Escreve(bytes) && arquivo.Conclui();
    erro = arquivo.Erro();
    return escrito;
}

} // namespace nucleo
