// One operator for the concurrency test: the real window, saving the same
// fields of one vehicle over and over. Prints what happened to each save.
//   Operador <connection text> <vehicle> <base value> <saves> <start file>
#include "Apoio.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <cstdio>

using namespace teste;

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 6) return 2;
    const std::string texto = argv[1];
    const QString veiculo = argv[2];
    const int base = atoi(argv[3]), saves = atoi(argv[4]);
    const QString partida = argv[5];
    DiretorioDeTrabalho();
    Respostas respostas;
    auto w = AbreJanela(Banco{Sgbd::Postgresql, "", texto});
    while (!QFileInfo::exists(partida)) QTest::qWait(5);
    int gravados = 0, recusados = 0, textosMantidos = 0, outros = 0, explicados = 0;
    for (int i = 0; i < saves; ++i) {
        if (!EsperaConexao(*w)) return 3;
        Consulta(*w, veiculo);
        if (!w->VeiculoMostrado()) return 4;
        const QString valor = QString::number(base + i);
        for (auto [s, t] : {std::pair{14, 1}, {14, 2}, {17, 2}}) Campo(*w, s, t)->setText(valor);
        const size_t antes = respostas.mostradas.size();
        w->btnSalvarClick();
        if (w->gbMsg->isVisible()) {
            ++outros; // a rule refused the value
        } else if (respostas.mostradas.size() == antes) {
            ++gravados;
        } else if (respostas.mostradas.back().texto.contains(QString::fromUtf8("não foram gravadas"))) {
            ++recusados;
            explicados += respostas.mostradas.back().texto.contains("Outro operador gravou");
            textosMantidos += Campo(*w, 14, 1)->text() == valor && Campo(*w, 17, 2)->text() == valor;
        } else {
            ++outros;
        }
    }
    printf("gravados=%d recusados=%d textos_mantidos=%d outros=%d explicados=%d\n", gravados, recusados, textosMantidos,
           outros, explicados);
    return 0;
}
