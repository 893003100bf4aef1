# Precompiled headers: Qt's and the standard library's headers are most of
# what each file costs to compile, so each family of targets parses them once.
option(TARVIK_PCH "Precompile the headers most files include" ON)

set(TARVIK_CABECALHOS_NUCLEO
  <QString> <QStringList> <QByteArray> <QJsonArray> <QJsonObject> <QJsonDocument>
  <QRegularExpression> <QDateTime> <QFile> <QFileInfo>
  <algorithm> <functional> <map> <memory> <optional> <set> <string> <string_view> <vector>)
set(TARVIK_CABECALHOS_JANELA ${TARVIK_CABECALHOS_NUCLEO}
  <QApplication> <QWidget> <QDialog> <QLineEdit> <QPushButton> <QLabel> <QGroupBox>
  <QRadioButton> <QToolButton> <QMessageBox> <QTimer> <QTreeWidget>)

# The target parses the family's headers once for all its files.
function(cabecalhos_prontos alvo familia)
  if(TARVIK_PCH)
    target_precompile_headers(${alvo} PRIVATE ${TARVIK_CABECALHOS_${familia}})
  endif()
endfunction()

# The target uses another one's precompiled headers (same family, same flags).
function(cabecalhos_prontos_de alvo doador)
  if(TARVIK_PCH)
    target_precompile_headers(${alvo} REUSE_FROM ${doador})
  endif()
endfunction()
