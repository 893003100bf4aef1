// A file the program writes where the operator said (a configuration, a
// fleet report). A regular file, new or not, is written whole or not at all
// and readable by its owner only: it may hold a console password or a
// fleet's data. A FIFO, a device or a socket that is already there is
// written in place, as a stream; it is never replaced.
#pragma once

#include <QByteArray>
#include <QString>

namespace nucleo {

class ArquivoDeSaida {
  public:
    ArquivoDeSaida() = default;
    ~ArquivoDeSaida(); // a regular file not concluded is left as it was
    ArquivoDeSaida(const ArquivoDeSaida &) = delete;
    ArquivoDeSaida &operator=(const ArquivoDeSaida &) = delete;

    // Before anything is written: false when caminho is a folder or cannot be written.
    bool Abre(const QString &caminho);
    bool Escreve(const QByteArray &bytes);
    // The regular file put in place, the stream closed; false when it could not be.
    bool Conclui();
    // Why the last step failed, in Portuguese.
    const QString &Erro() const { return erro; }

  private:
    bool Falhou(const QString &motivo);

    QByteArray final;      // the regular file's resolved path
    QByteArray temporario; // where it is written until Conclui
    int fd = -1;
    QString erro;
};

// The whole file in one go.
bool EscreveArquivo(const QString &caminho, const QByteArray &bytes, QString &erro);

} // namespace nucleo
