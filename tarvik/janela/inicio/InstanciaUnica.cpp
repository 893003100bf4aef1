#include "InstanciaUnica.h"

#include "nucleo/ajustes/uConfig.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Tela() {
    QString tela = QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY") + qgetenv("DISPLAY"));
    if (tela.isEmpty()) tela = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    tela.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
    return tela;
}

// A folder that only this user can write into or read, not a link: there
// no other user can put a lock or a socket under our names first.
bool SoDoUsuario(const QString &pasta) {
    struct stat st {};
    return lstat(QFile::encodeName(pasta).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The session's runtime folder; without one, a folder of our own in the
// temporary folder, made for us alone.
QString Pasta() {
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) return runtime;
    const QString pasta = QDir::tempPath() + "/" + uConfig::NomeMutex + "-" + QString::number(geteuid());
    mkdir(QFile::encodeName(pasta).constData(), 0700); // an existing one is checked as it is
    return pasta;
}

} // namespace

InstanciaUnica::InstanciaUnica(QObject *pai) : QObject(pai) {
    const QString pasta = Pasta();
    if (SoDoUsuario(pasta))
        nomeBase = pasta + "/" + uConfig::NomeMutex + "-" + Tela();
    else
        recusa =
            QString::fromUtf8("Instância única desligada: a pasta %1 não é só sua (dono e permissões 0700); "
                              "cada início abre a sua própria janela.")
                .arg(pasta);
}

InstanciaUnica::~InstanciaUnica() = default;

bool InstanciaUnica::TomaPosse() {
    if (!recusa.isEmpty()) return true;
    trava = std::make_unique<QLockFile>(nomeBase + ".lock");
    trava->setStaleLockTime(0);
    if (!trava->tryLock(0)) return false;
    servidor = new QLocalServer(this);
    servidor->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(nomeBase + ".sock"); // a leftover of a crashed run; we hold the lock
    servidor->listen(nomeBase + ".sock");
    connect(servidor, &QLocalServer::newConnection, this, &InstanciaUnica::Atende);
    return true;
}

void InstanciaUnica::Atende() {
    while (QLocalSocket *s = servidor->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (!s->canReadLine() && s->bytesAvailable() <= TamanhoMaximoEntrega) return; // the rest is on its way
            QByteArray recebido = s->readLine(TamanhoMaximoEntrega + 1);
            s->disconnectFromServer();
            if (auto e = LeEntrega(recebido)) emit Recebido(e->veiculo, e->aba);
        });
    }
}

void InstanciaUnica::EntregaAoPrimeiro(const Entrega &e) {
    if (!recusa.isEmpty()) return;
    QLocalSocket s;
    s.connectToServer(nomeBase + ".sock");
    if (!s.waitForConnected(2000)) return;
    s.write(MontaEntrega(e));
    s.waitForBytesWritten(2000);
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(1000);
}
