#!/usr/bin/python3
"""The web page on loopback: time from opening it (a session already open)
to the vehicle's fields shown, and the bytes it downloads. Headless Chromium
on the real tarvik-servidor and a fresh demo database (SQLite, or PostgreSQL
with TARVIK_BANCO=postgresql and the test server of scripts/pg.sh).
  bench/pagina.py [VEZES=20]        goal: fields shown in <= 300 ms"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'pagina'))
import apoio  # noqa: E402

vezes = int(sys.argv[1]) if len(sys.argv) > 1 else 20

MEDIDA = """
const campos = performance.getEntriesByName('tarvik:campos-veiculo')[0];
const nav = performance.getEntriesByType('navigation')[0];
const recursos = performance.getEntriesByType('resource');
return {
  campos: campos ? campos.startTime : null,
  pronto: nav.domContentLoadedEventEnd,
  bytes: nav.transferSize + recursos.reduce((s, r) => s + r.transferSize, 0),
  corpo: nav.encodedBodySize + recursos.reduce((s, r) => s + r.encodedBodySize, 0),
  pedidos: 1 + recursos.length,
  pagina: recursos.filter((r) => !r.name.includes('/api/')).reduce((s, r) => s + r.encodedBodySize, nav.encodedBodySize),
};
"""


def main():
    banco = apoio.Banco()
    servidor = apoio.Servidor(banco)
    nav = apoio.navegador()
    try:
        if servidor.com_logins:
            cliente = apoio.Cliente(servidor)
            cliente.entra()
            nav.get(servidor.base + '/api/v1/sessao')
            nome, valor = cliente.cookie.split('=', 1)
            nav.add_cookie({'name': nome, 'value': valor, 'path': '/'})
        else:
            nav.get(servidor.entrada())
        medidas = []
        for _ in range(vezes):
            nav.get('about:blank')
            nav.get(servidor.base + '/#veiculo=100000')
            m = apoio.espera(lambda: nav.execute_script(MEDIDA + '') if nav.execute_script(
                "return performance.getEntriesByName('tarvik:campos-veiculo').length") else None, 20)
            medidas.append(m)
        tempos = sorted(m['campos'] for m in medidas)
        print(f'pagina ({banco.tipo}, {vezes} aberturas, sessão aberta, loopback)')
        print(f'  campos do veículo mostrados: p50 {statistics.median(tempos):.0f} ms, '
              f'máx {tempos[-1]:.0f} ms, mín {tempos[0]:.0f} ms (meta <= 300 ms)')
        print(f"  DOMContentLoaded: p50 {statistics.median(m['pronto'] for m in medidas):.0f} ms")
        u = medidas[-1]
        print(f"  baixado por abertura: {u['bytes']} bytes em {u['pedidos']} pedidos "
              f"({u['corpo']} de corpo; arquivos da página {u['pagina']} bytes)")
    finally:
        nav.quit()
        servidor.para()
        banco.fecha()


main()
