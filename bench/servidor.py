#!/usr/bin/env python3
"""tarvik-servidor under load, on loopback: N sessions at once, each loading
a vehicle and saving it (every field sent, one changed) R times. Prints p50
and p99 of a load and of a save, and requests per second.
  bench/servidor.py PORTA LOGIN [SESSOES=50] [RODADAS=20]
A login may hold only 16 sessions: LOGIN,LOGIN2,... spreads them."""
import http.client, json, sys, threading, time

porta, logins = int(sys.argv[1]), sys.argv[2].split(',')
sessoes = int(sys.argv[3]) if len(sys.argv) > 3 else 50
rodadas = int(sys.argv[4]) if len(sys.argv) > 4 else 20
cargas, gravacoes, erros = [], [], []
trava = threading.Lock()


def pedido(con, metodo, caminho, corpo=None, cab=None):
    con.request(metodo, caminho, body=json.dumps(corpo) if corpo is not None else None, headers=cab or {})
    r = con.getresponse()
    return r.status, r.getheader('Set-Cookie'), json.loads(r.read() or b'{}')


def operador(i):
    con = http.client.HTTPConnection('127.0.0.1', porta, timeout=120)
    st, cookie, corpo = pedido(con, 'POST', '/api/v1/sessao', {'login': logins[i % len(logins)], 'senha': 'x'},
                              cab={'Content-Type': 'application/json'})
    if st != 201:
        erros.append(st)
        return
    cab = {'Cookie': cookie.split(';')[0], 'X-CSRF-Token': corpo['csrf'], 'Content-Type': 'application/json'}
    _, _, lista = pedido(con, 'GET', '/api/v1/veiculos?tamanho=500', cab=cab)
    editaveis = [v['numero'] for v in lista['veiculos'] if v['editavel']]
    veiculo = editaveis[i % len(editaveis)]
    for k in range(rodadas):
        t = time.perf_counter()
        st, _, v = pedido(con, 'GET', f'/api/v1/veiculos/{veiculo}', cab=cab)
        dt = time.perf_counter() - t
        if st != 200:
            erros.append(st)
            continue
        campos = [{'secao': c['secao'], 'token': c['token'], 'valor': c['valor'], 'carregado': c['valor']}
                  for c in v['campos'] if c['alteravel']]
        for c in campos:
            if c['secao'] == 14 and c['token'] == 1:
                c['valor'] = str(10 + (k + i) % 200)
        t = time.perf_counter()
        st, _, _ = pedido(con, 'POST', '/api/v1/gravacoes',
                          {'alvo': {'tipo': 'veiculo', 'numero': v['alvo']['numero']}, 'campos': campos,
                           'sobrescrever': True}, cab)
        dg = time.perf_counter() - t
        with trava:
            cargas.append(dt)
            if st == 200:
                gravacoes.append(dg)
            else:
                erros.append(st)


def p(xs, q):
    xs = sorted(xs)
    return xs[min(len(xs) - 1, int(q * len(xs)))] * 1000 if xs else float('nan')


inicio = time.perf_counter()
fios = [threading.Thread(target=operador, args=(i,)) for i in range(sessoes)]
for f in fios: f.start()
for f in fios: f.join()
total = time.perf_counter() - inicio
print(f'{sessoes} sessões x {rodadas} rodadas em {total:.1f} s: {(len(cargas) + len(gravacoes)) / total:.0f} pedidos/s')
print(f'carga:    p50 {p(cargas, .5):.1f} ms  p99 {p(cargas, .99):.1f} ms  ({len(cargas)})')
print(f'gravação: p50 {p(gravacoes, .5):.1f} ms  p99 {p(gravacoes, .99):.1f} ms  ({len(gravacoes)})')
print(f'erros: {len(erros)} {sorted(set(erros))}')
