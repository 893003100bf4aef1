// Where tarvik-cli's data go, as a script relies on them: a FIFO, a socket
// or a device named by --saida or --relatorio is written in place and never
// replaced; a failed write is a failed run; the files it makes are its
// owner's only; CSV cells never run as formulas; names reach the terminal
// escaped.
#include "Execucao.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace teste;

namespace {

QString NovaPasta() { return QString::fromStdString(DiretorioTemporario()); }

mode_t Tipo(const QString &caminho) {
    struct stat st {};
    return lstat(QFile::encodeName(caminho).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

mode_t Permissoes(const QString &caminho) {
    struct stat st {};
    return stat(QFile::encodeName(caminho).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A destination that is not a regular file, made in a folder of the test's
// own, with the end from which the test reads what reached it.
class Especial {
  public:
    enum class Tipo { Fifo, Socket, Nulo, Cheio };

    Especial(Tipo t, const QString &caminhoDado) : tipo(t), caminho(caminhoDado) {
        const QByteArray c = QFile::encodeName(caminho);
        switch (tipo) {
        case Tipo::Fifo:
            if (mkfifo(c.constData(), 0600) == 0) leitura = open(c.constData(), O_RDONLY | O_NONBLOCK);
            criado = leitura >= 0;
            break;
        case Tipo::Socket: {
            sockaddr_un e{};
            e.sun_family = AF_UNIX;
            memcpy(e.sun_path, c.constData(), static_cast<size_t>(c.size()));
            escuta = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            criado = bind(escuta, reinterpret_cast<sockaddr *>(&e), sizeof e) == 0 && listen(escuta, 1) == 0;
            break;
        }
        case Tipo::Nulo: criado = mknod(c.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0; break;
        case Tipo::Cheio: criado = mknod(c.constData(), S_IFCHR | 0600, makedev(1, 7)) == 0; break;
        }
    }
    ~Especial() {
        for (int fd : {leitura, escuta})
            if (fd >= 0) close(fd);
    }

    // Made at all (a device node needs root).
    bool Criado() const { return criado; }
    mode_t TipoEsperado() const {
        return tipo == Tipo::Fifo ? S_IFIFO : tipo == Tipo::Socket ? S_IFSOCK : S_IFCHR;
    }
    // What the run wrote there, once it has ended; nothing for a device.
    QByteArray Recebido() {
        int fd = leitura;
        if (escuta >= 0) fd = accept(escuta, nullptr, nullptr); // queued while the run wrote
        QByteArray r;
        char bloco[65536];
        ssize_t n = 0;
        while (fd >= 0 && (n = read(fd, bloco, sizeof bloco)) > 0)
            r.append(bloco, n);
        if (fd >= 0 && fd != leitura) close(fd);
        return r;
    }

  private:
    Tipo tipo;
    QString caminho;
    int leitura = -1, escuta = -1;
    bool criado = false;
};

} // namespace

// A FIFO, a socket or a device node is written as a stream and stays what it
// was; a folder or a path that cannot be written is status 2 before anything.
TEST(SaidasCli, DestinoQueNaoEArquivoComum) {
    using T = Especial::Tipo;
    struct Caso {
        T tipo;
        bool relatorio; // aplicar --relatorio; else exportar --saida
        int status;
        const char *comeco; // of what the reader gets; none for a device
    };
    const Caso casos[] = {
        {T::Fifo, false, 0, "{\n  \"formato\": \"tarvik-configuracao\""},
        {T::Fifo, true, 0, "numero,nome,rastreador"},
        {T::Socket, false, 0, "{\n  \"formato\": \"tarvik-configuracao\""},
        {T::Socket, true, 0, "numero,nome,rastreador"},
        {T::Nulo, false, 0, nullptr},
        {T::Nulo, true, 0, nullptr},
        {T::Cheio, false, 4, nullptr},
        {T::Cheio, true, 1, nullptr}, // a fleet run's report that failed: its status 1, as before
    };
    const Banco b = NovoBanco(Conteudo::Demo);
    const auto antes = Estado(b);
    for (const Caso &c : casos) {
        const QString caminho = NovaPasta() + (c.relatorio ? "/r.csv" : "/c.json");
        Especial destino(c.tipo, caminho);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.tipo)) + (c.relatorio ? " relatorio" : " saida"));
        if (!destino.Criado()) {
            ASSERT_NE(geteuid(), 0u) << "só um nó de dispositivo pede root";
            continue;
        }
        const Execucao e = c.relatorio ? RodaCli(b, {"aplicar", "--perfil", "-1", "--veiculos", "100000",
                                                     "--simular", "--relatorio", caminho})
                                       : RodaCli(b, {"exportar", "100000", "--saida", caminho});
        EXPECT_EQ(e.status, c.status) << e.erro.toStdString();
        EXPECT_EQ(Tipo(caminho), destino.TipoEsperado()) << "substituído";
        const QByteArray recebido = destino.Recebido();
        if (c.comeco) EXPECT_TRUE(recebido.startsWith(c.comeco)) << recebido.left(200).toStdString();
        if (c.status != 0) EXPECT_TRUE(e.erro.contains(U("não pôde ser escrito"))) << e.erro.toStdString();
    }
    EXPECT_EQ(Estado(b), antes);

    // Refused before the database is reached: nothing written, nothing left behind.
    const QString pasta = NovaPasta();
    for (const QStringList &args : {QStringList{"exportar", "100000", "--saida", pasta},
                                    QStringList{"exportar", "100000", "--saida", pasta + "/nao/existe.json"},
                                    QStringList{"aplicar", "--perfil", "-1", "--veiculos", "100000",
                                                "--relatorio", pasta + "/x/r.csv"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Execucao e = RodaCli(b, args);
        EXPECT_EQ(e.status, 2);
        EXPECT_TRUE(e.erro.contains(U("não pôde ser escrito"))) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains(U("nada foi alterado"))) << e.erro.toStdString();
        EXPECT_EQ(e.saida, "");
        EXPECT_EQ(QDir(pasta).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                  QStringList{});
    }
    EXPECT_EQ(Estado(b), antes);
}

// Standard output that cannot take the data: a failed run, said on stderr.
TEST(SaidasCli, SaidaPadraoQueFalha) {
    struct Caso {
        QStringList argumentos;
        int status;
    };
    const Caso casos[] = {
        {{"exportar", "100000"}, 4},
        {{"veiculos", "--formato", "json"}, 4},
        {{"mostrar", "100000", "--formato", "csv"}, 4},
        {{"perfis"}, 4},
        {{"--help"}, 4},
        {{"mostrar", "999"}, 2}, // its own failure stays what it was
    };
    const Banco b = NovoBanco(Conteudo::Demo);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        const Execucao e = RodaCli(b.textoConexao, c.argumentos, Ambiente{"/dev/full", {}});
        EXPECT_EQ(e.status, c.status) << e.erro.toStdString();
        if (c.status == 4)
            EXPECT_TRUE(e.erro.contains(U("a saída padrão não pôde ser escrita por completo")))
                << e.erro.toStdString();
    }
    const Execucao ok = RodaCli(b.textoConexao, {"exportar", "100000"}, Ambiente{"/dev/null", {}});
    EXPECT_EQ(ok.status, 0) << ok.erro.toStdString();
}

// A configuration holds the console password, a report the fleet: new or
// replaced, the file is its owner's only, whatever the umask.
TEST(SaidasCli, ArquivosSoDoDono) {
    const mode_t umaskAntes = umask(022);
    const Banco b = NovoBanco(Conteudo::Demo);
    const QString pasta = NovaPasta();
    const QString existente = pasta + "/existente.json";
    QFile(existente).open(QIODevice::WriteOnly);
    QFile::setPermissions(existente, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QStringList relatorio{"aplicar", "--perfil",  "-1",         "--veiculos",
                                "100000",  "--simular", "--relatorio"};
    for (const auto &[args, caminho] :
         {std::pair{QStringList{"exportar", "100000", "--saida", pasta + "/novo.json"}, pasta + "/novo.json"},
          std::pair{QStringList{"exportar", "perfil:-2", "--saida", existente}, existente},
          std::pair{relatorio + QStringList{pasta + "/r.csv"}, pasta + "/r.csv"},
          std::pair{relatorio + QStringList{pasta + "/r.json"}, pasta + "/r.json"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Execucao e = RodaCli(b, args);
        EXPECT_EQ(e.status, 0) << e.erro.toStdString();
        EXPECT_EQ(Tipo(caminho), static_cast<mode_t>(S_IFREG));
        EXPECT_EQ(Permissoes(caminho), 0600u);
    }
    // No temporary file left beside them.
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden).size(), 4);
    umask(umaskAntes);
}

// A name or value a spreadsheet would run as a formula comes out as text, in
// a listing and in a fleet report alike; a plain negative number stays one.
TEST(SaidasCli, CsvSemFormulas) {
    struct Caso {
        int veiculo;
        const char *nome, *celula;
    };
    const Caso casos[] = {
        {100000, "=1+2", "'=1+2"},        {100012, "+SOMA(A1:A9)", "'+SOMA(A1:A9)"},
        {100022, "-2+3", "'-2+3"},        {100023, "@HIPERLINK(\"x\")", "\"'@HIPERLINK(\"\"x\"\")\""},
        {100031, "\tx", "'\tx"},          {100041, "\rx", "\"'\rx\""},
        {100051, "-30", "-30"},           {100060, "-1,5", "\"-1,5\""},
        {100080, "Van, 2", "\"Van, 2\""},
    };
    const Banco b = NovoBanco(Conteudo::Demo);
    QStringList numeros;
    for (const Caso &c : casos) {
        ExecutaCli(b, "update tVeiculo set Veiculo = '" +
                          QString::fromUtf8(c.nome).replace("'", "''").toStdString() +
                          "' where IdTerminal = " + std::to_string(c.veiculo));
        numeros << QString::number(c.veiculo);
    }
    const QString relatorio = NovaPasta() + "/r.csv";
    const Execucao a = RodaCli(b, {"aplicar", "--perfil", "-1", "--veiculos", numeros.join(','), "--simular",
                                   "--relatorio", relatorio});
    ASSERT_LE(a.status, 1) << a.erro.toStdString(); // a refused vehicle is a line of the report too
    const QString csvRelatorio = QString::fromStdString(LeArquivo(relatorio.toStdString()));
    const Execucao v = RodaCli(b, {"veiculos", "--formato", "csv"});
    ASSERT_EQ(v.status, 0) << v.erro.toStdString();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString linha = QString::number(c.veiculo) + "," + U(c.celula) + ",";
        EXPECT_TRUE(v.saida.contains(linha)) << v.saida.toStdString();
        EXPECT_TRUE(csvRelatorio.contains(linha)) << csvRelatorio.toStdString();
    }
}

// What the database holds reaches the terminal escaped, in mostrar as in
// the listings: no escape sequence, no line of its own.
TEST(SaidasCli, MostrarEscapaNomes) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ExecutaCli(b, "update tVeiculo set Veiculo = 'Van \x1b]0;x\x07\x1b[2J' where IdTerminal = 100000");
    ExecutaCli(b, "update tPadrao set Nome = 'Perfil\nFalso' where IdPadrao = -2");
    for (const auto &[alvo, esperado] :
         {std::pair{"100000", "Veículo 100000: Van \\u001b]0;x\\u0007\\u001b[2J\n"},
          std::pair{"perfil:-2", "Perfil -2: Perfil\\nFalso\n"}}) {
        SCOPED_TRACE(alvo);
        const Execucao e = RodaCli(b, {"mostrar", alvo});
        EXPECT_EQ(e.status, 0) << e.erro.toStdString();
        EXPECT_TRUE(e.saida.startsWith(U(esperado))) << e.saida.left(200).toStdString();
        EXPECT_FALSE(e.saida.contains(QChar(0x1b)));
    }
}

// veiculos in its three formats, byte for byte, on names that need quoting
// or escaping: the text columns are as wide as the escaped names, and an
// empty listing is no table, an empty array, a header alone.
TEST(SaidasCli, VeiculosNosTresFormatos) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ExecutaCli(b, "update tVeiculo set Veiculo = 'Aspas \"d\", vírgula' where IdTerminal = 100010");
    ExecutaCli(b, "update tVeiculo set Veiculo = 'Linha\nnova\tcom € e mais' where IdTerminal = 100011");
    ExecutaCli(b, "update tVeiculo set Veiculo = 'Esc \x1b[2J' where IdTerminal = 100012");
    const QStringList tres{"veiculos", "--de", "100010", "--ate", "100012", "--formato"};
    const QStringList nenhum{"veiculos", "--modelo", "99999", "--formato"};
    const std::pair<QStringList, const char *> casos[] = {
        {tres + QStringList{"texto"},
         "Número  Nome                       Rastreador  Versão  Editável  Motivo\n"
         "100010  Aspas \"d\", vírgula         1310        2.2     não       firmware 2.2 anterior a 2.10\n"
         "100011  Linha\\nnova\\tcom € e mais  1310        2.9     não       firmware 2.9 anterior a 2.10\n"
         "100012  Esc \\u001b[2J              1310        3.0     sim\n"},
        {tres + QStringList{"csv"},
         "numero,nome,rastreador,versao,editavel,motivo\n"
         "100010,\"Aspas \"\"d\"\", vírgula\",1310,2.2,false,firmware 2.2 anterior a 2.10\n"
         "100011,\"Linha\nnova\tcom € e mais\",1310,2.9,false,firmware 2.9 anterior a 2.10\n"
         "100012,Esc \x1b[2J,1310,3.0,true,\n"},
        {tres + QStringList{"json"},
         "[\n"
         "  {\"numero\": 100010, \"nome\": \"Aspas \\\"d\\\", vírgula\", \"rastreador\": 1310, \"versao\": "
         "\"2.2\", "
         "\"editavel\": false, \"motivo\": \"firmware 2.2 anterior a 2.10\"},\n"
         "  {\"numero\": 100011, \"nome\": \"Linha\\nnova\\tcom € e mais\", \"rastreador\": 1310, "
         "\"versao\": \"2.9\", "
         "\"editavel\": false, \"motivo\": \"firmware 2.9 anterior a 2.10\"},\n"
         "  {\"numero\": 100012, \"nome\": \"Esc \\u001b[2J\", \"rastreador\": 1310, \"versao\": \"3.0\", "
         "\"editavel\": true, \"motivo\": \"\"}\n"
         "]\n"},
        {nenhum + QStringList{"texto"}, ""},
        {nenhum + QStringList{"csv"}, "numero,nome,rastreador,versao,editavel,motivo\n"},
        {nenhum + QStringList{"json"}, "[]\n"},
    };
    for (const auto &[argumentos, esperado] : casos) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        const Execucao e = RodaCli(b, argumentos);
        EXPECT_EQ(e.status, 0) << e.erro.toStdString();
        EXPECT_EQ(e.saida.toStdString(), esperado); // shown as text when it differs
    }
}
