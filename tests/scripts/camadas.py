#!/usr/bin/env python3
"""The rooms of tarvik/ and what each may include.

Text conversions sit below the core, the core below its faces; the faces
never include one another, and no header includes a header that includes
it back. Prints every include that breaks this and exits 1."""
import os
import re
import sys

RAIZ = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tarvik')

# The core's own rooms below its domain, and its domain rooms.
SUBNUCLEO = {'nucleo/sql', 'nucleo/valores', 'nucleo/banco', 'nucleo/ajustes'}
NUCLEO = {'nucleo', 'nucleo/edicao', 'nucleo/frota', 'nucleo/historico', 'nucleo/arquivos'}
# The window face: one room, its widget platform at the bottom.
JANELA = {'janela', 'janela/plataforma', 'janela/inicio', 'janela/editor', 'janela/perfis', 'janela/historico',
          'janela/frota'}
PERMITIDOS = {
    'texto': {'texto'},
    'sub': {'texto'} | SUBNUCLEO,
    'nucleo': {'texto'} | NUCLEO | SUBNUCLEO,
    'cli': {'texto', 'cli'} | NUCLEO | SUBNUCLEO,
    'servidor': {'texto', 'servidor'} | NUCLEO | SUBNUCLEO,
    'plataforma': {'texto', 'janela/plataforma'},
    'janela': {'texto'} | NUCLEO | SUBNUCLEO | JANELA,
}


def sala(caminho):
    """The room of a file relative to tarvik/: its folder, with the core's rooms told apart."""
    pasta = os.path.dirname(caminho) or '.'
    return pasta


def regra(pasta):
    if pasta in SUBNUCLEO:
        return 'sub'
    if pasta in NUCLEO:
        return 'nucleo'
    if pasta == 'janela/plataforma':
        return 'plataforma'
    if pasta in JANELA:
        return 'janela'
    return pasta


def arquivos():
    for d, _, fs in os.walk(RAIZ):
        for f in fs:
            if f.endswith(('.h', '.cpp')):
                yield os.path.relpath(os.path.join(d, f), RAIZ)


def inclusoes(caminho):
    """Project includes of a file, resolved as the compiler does: own folder first, then tarvik/."""
    texto = open(os.path.join(RAIZ, caminho), encoding='utf-8').read()
    for inc in re.findall(r'^\s*#\s*include\s+"([^"]+)"', texto, re.M):
        local = os.path.normpath(os.path.join(os.path.dirname(caminho), inc))
        if os.path.exists(os.path.join(RAIZ, local)):
            yield local
        elif os.path.exists(os.path.join(RAIZ, inc)):
            yield os.path.normpath(inc)


def main():
    falhas = []
    grafo = {}
    for caminho in sorted(arquivos()):
        pasta = sala(caminho)
        permitidas = PERMITIDOS.get(regra(pasta))
        if permitidas is None:
            falhas.append(f'{caminho}: pasta sem regra ({pasta}); diga em camadas.py o que ela pode incluir')
            continue
        grafo[caminho] = list(inclusoes(caminho))
        for alvo in grafo[caminho]:
            if sala(alvo) not in permitidas:
                falhas.append(f'{caminho} inclui {alvo}: {pasta} não pode usar {sala(alvo)}')
    # A header that is reached back from what it includes.
    cabecalhos = {c: [a for a in v if a.endswith('.h')] for c, v in grafo.items() if c.endswith('.h')}
    estado = {}

    def visita(c, pilha):
        estado[c] = 1
        pilha.append(c)
        for a in cabecalhos.get(c, []):
            if estado.get(a) == 1:
                falhas.append('ciclo: ' + ' -> '.join(pilha[pilha.index(a):] + [a]))
            elif a not in estado:
                visita(a, pilha)
        pilha.pop()
        estado[c] = 2

    for c in sorted(cabecalhos):
        if c not in estado:
            visita(c, [])
    for f in falhas:
        print(f)
    return 1 if falhas else 0


if __name__ == '__main__':
    sys.exit(main())
