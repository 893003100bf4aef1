/*
 * Makes fleet runs on the same SQLite database go one after another by holding an exclusive flock
 * on a file beside it. Toma asks the connection where the main database lives, opens the lock file
 * and tries for the lock until it gets it, is cancelled or fails. The descriptor then stays in the
 * object, and closing it in the destructor gives up the lock, so the object must live as long as
 * the run it covers.
 */
#include "VezDoLote.h"

#include "nucleo/edicao/Guarda.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace nucleo {

namespace {

// The file of the main database, as SQLite names it.
std::optional<QString> ArquivoDoBanco(Sessao &s) {
    // Nothing means that the question failed or no main row came; an empty text is a different
    // answer, a database without a file.
    if (s.Executa(Comando::BancosDoSqlite) <= 0) return std::nullopt;
    std::optional<QString> arquivo;
    while (s.bd.Proxima())
        if (s.bd.Texto(2) == "main") arquivo = s.bd.Texto(3);
    return arquivo;
}

// Another user's lock file may be read-only to this one: a shared open still locks.
int Abre(const QString &caminho) {
    const QByteArray nome = QFile::encodeName(caminho);
    // Without O_CLOEXEC a program started meanwhile would inherit the descriptor and keep the lock
    // after this object closes its own.
    const int fd = open(nome.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return fd >= 0 ? fd : open(nome.constData(), O_RDONLY | O_CLOEXEC);
}

} // namespace

QString ArquivoDaVez(const QString &arquivoDoBanco) { return arquivoDoBanco + "-lote"; }

VezDoLote::~VezDoLote() {
    if (arquivo >= 0) close(arquivo);
}

Resultado VezDoLote::Toma(Sessao &s, const Esperando &esperando, const std::atomic<bool> *cancelar) {
    // A second call on an object that holds the turn succeeds at once: a new open of the same file
    // would wait on its own lock.
    if (!Sqlite(s) || arquivo >= 0) return {};
    if (!s.Livre()) return SemConexao();
    const std::optional<QString> banco = ArquivoDoBanco(s);
    // A database in memory or a temporary one is this connection's alone.
    if (banco && banco->isEmpty()) return {};
    const QString caminho = banco ? ArquivoDaVez(*banco) : QString();
    const int fd = banco ? Abre(caminho) : -1;
    if (fd < 0)
        return Falhou(Falha::Banco,
                      banco ? QString::fromUtf8("O arquivo %1, que faz os lotes gravarem um de cada vez, não "
                                                "pôde ser aberto: %2.")
                                  .arg(caminho, QString::fromLocal8Bit(strerror(errno)))
                            : QString::fromUtf8("Falha ao consultar o servidor."));
    const auto desde = std::chrono::steady_clock::now();
    int avisado = -1;
    // LOCK_NB makes flock return instead of block, so that cancelar is looked at between tries.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // Copied before close, which may change errno.
            const QString erro = QString::fromLocal8Bit(strerror(errno));
            close(fd);
            return Falhou(Falha::Banco,
                          QString::fromUtf8("O arquivo %1 não pôde ser travado: %2.").arg(caminho, erro));
        }
        if (cancelar && cancelar->load()) {
            close(fd);
            return Falhou(Falha::Entrada, QString::fromUtf8("Cancelado enquanto esperava a vez."));
        }
        const int segundos = static_cast<int>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - desde)
                .count());
        // Tries at 0, 200, ... 800 ms all give second 0 and make one call; avisado starts at -1 so
        // that second 0 is told too.
        if (esperando && segundos != avisado) esperando(avisado = segundos);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // From here the destructor closes it; the failures above had to close fd themselves.
    arquivo = fd;
    return {};
}

} // namespace nucleo
