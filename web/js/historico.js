// The history of the owner shown: one row per changed field of each save,
// newest first, filtered by field and paged; a save's earlier values put
// back as unsaved edits (the server's restore, simulated, gives them).
import { api, caminhoDoAlvo, consulta, ErroApi } from './api.js';
import { pergunta } from './dialogo.js';
import { el, limpa, plural, texto } from './dom.js';

const TAMANHO = 25;

export function ferramentaHistorico(editor) {
  const id = editor.tipo;
  const botao = el('button', { type: 'button', id: `historico-${id}`, 'aria-expanded': 'false',
    'aria-controls': `painel-historico-${id}` }, 'Histórico');
  const filtro = el('select', { id: `historico-campo-${id}` });
  const corpo = el('tbody');
  const situacao = el('p', { class: 'situacao', id: `historico-situacao-${id}`, 'aria-live': 'polite' });
  const anterior = el('button', { type: 'button', id: `historico-anterior-${id}` }, 'Página anterior');
  const proxima = el('button', { type: 'button', id: `historico-proxima-${id}` }, 'Próxima página');
  const painel = el('section', { class: 'painel-extra', id: `painel-historico-${id}`, hidden: true,
    'aria-label': 'Histórico' },
  el('h3', {}, 'Histórico de alterações'),
  el('div', { class: 'linha-form' }, el('label', { for: filtro.id }, 'Campo'), filtro),
  el('div', { class: 'rolagem' }, el('table', { class: 'tabela', id: `tabela-historico-${id}` },
    el('thead', {}, el('tr', {}, ['Quando', 'Usuário', 'Origem', 'Campo', 'Antes', 'Depois', '']
      .map((t) => el('th', { scope: 'col' }, t)))),
    corpo)),
  el('div', { class: 'paginacao' }, anterior, situacao, proxima));
  editor.extras.append(painel);
  let pagina = 1;

  const carrega = async () => {
    if (!editor.alvo) return;
    texto(situacao, 'Carregando…');
    try {
      const r = await api.get(`${caminhoDoAlvo(editor.alvo)}/historico${consulta({ campo: filtro.value, pagina, tamanho: TAMANHO })}`);
      mostra(r);
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      texto(situacao, e.message);
    }
  };

  const mostra = (r) => {
    limpa(corpo);
    let anteriorId = null;
    for (const l of r.linhas) {
      const primeira = l.gravacao !== anteriorId;
      anteriorId = l.gravacao;
      const restaurar = primeira
        ? el('button', { type: 'button', class: 'pequeno', 'data-gravacao': l.gravacao,
          onclick: () => restaura(l.gravacao, l.quando) }, 'Restaurar valores de antes')
        : '';
      corpo.append(el('tr', { class: primeira ? 'nova-gravacao' : '' },
        el('td', {}, l.quando), el('td', {}, l.usuario), el('td', {}, l.origem),
        el('td', {}, `${l.secao}.${l.token} ${l.legenda}`), el('td', {}, l.antes), el('td', {}, l.depois),
        el('td', {}, restaurar)));
    }
    const paginas = Math.max(1, Math.ceil(r.total / TAMANHO));
    texto(situacao, r.total ? `Página ${r.pagina} de ${paginas} · ${plural(r.total, 'linha', 'linhas')}` : 'Nenhuma alteração registrada.');
    anterior.disabled = r.pagina <= 1;
    proxima.disabled = r.pagina >= paginas;
  };

  const simulaRestauracao = (gravacao, sobrescrever) => api.post('/api/v1/restauracoes', {
    alvo: { tipo: editor.tipo, numero: editor.alvo.numero }, gravacao, simular: true, sobrescrever,
  });

  // Fields of that save changed again by a later one: all back, only the
  // others, or nothing. The restored values, or null when nothing goes back.
  const comAlteradosDepois = async (gravacao, quando, alterados) => {
    const lista = el('ul', {}, alterados.map((c) => el('li', {},
      `${c.legenda} (${c.secao}.${c.token}): ela gravou “${c.carregado}”, agora está “${c.atual}”`)));
    const escolha = await pergunta('Restaurar', [
      el('p', {}, `Depois da gravação de ${quando}, estes campos foram alterados de novo:`), lista,
      el('p', {}, 'Restaurar todos põe de volta o valor de antes dela também nesses campos, desfazendo o que foi gravado depois.'),
    ], [
      { valor: 'todos', texto: 'Restaurar todos', classe: 'principal' },
      { valor: 'outros', texto: 'Só os não alterados' },
      { valor: 'cancelar', texto: 'Cancelar' },
    ]);
    if (escolha === 'cancelar') return null;
    const r = await simulaRestauracao(gravacao, true);
    if (escolha === 'outros') {
      const pulados = new Set(alterados.map((c) => `${c.secao}.${c.token}`));
      r.campos = r.campos.filter((c) => !pulados.has(`${c.secao}.${c.token}`));
    }
    return r;
  };

  const restaura = async (gravacao, quando) => {
    try {
      let r;
      try {
        r = await simulaRestauracao(gravacao, false);
      } catch (e) {
        if (!(e instanceof ErroApi && e.status === 409 && e.corpo.tipo === 'divergencia')) throw e;
        r = await comAlteradosDepois(gravacao, quando, e.corpo.campos);
        if (!r) {
          editor.avisa(`Nada foi restaurado da gravação de ${quando}.`, '');
          return;
        }
      }
      const { postos, ignorados } = editor.poeAlteracoes(
        r.campos.map((c) => ({ secao: c.secao, token: c.token, valor: c.restaurado })), { vazios: true, acao: 'restauracao' });
      let aviso = postos
        ? `Valores de antes da gravação de ${quando} postos em ${plural(postos, 'campo', 'campos')}: confira e salve.`
        : `Nada a restaurar da gravação de ${quando}: os valores são os mesmos.`;
      if (ignorados) aviso += ` ${plural(ignorados, 'campo somente leitura ficou', 'campos somente leitura ficaram')} como estava.`;
      if (r.aviso) aviso += ` ${r.aviso}`;
      editor.avisa(aviso, postos ? 'ok' : '');
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      if (e.status === 422 && e.corpo.falhas) editor.mostraFalhasDosCampos(e);
      else editor.mostraFalha(e.message);
    }
  };

  botao.addEventListener('click', () => {
    painel.hidden = !painel.hidden;
    botao.setAttribute('aria-expanded', String(!painel.hidden));
    if (!painel.hidden) {
      pagina = 1;
      carrega();
      painel.scrollIntoView({ block: 'nearest' });
    }
  });
  filtro.addEventListener('change', () => {
    pagina = 1;
    carrega();
  });
  anterior.addEventListener('click', () => {
    pagina--;
    carrega();
  });
  proxima.addEventListener('click', () => {
    pagina++;
    carrega();
  });

  editor.aoCarregar(() => {
    const antes = filtro.value;
    limpa(filtro).append(el('option', { value: '' }, 'Todos os campos'));
    for (const c of editor.catalogo())
      filtro.append(el('option', { value: `${c.secao}.${c.token}` }, `${c.secao}.${c.token} ${c.legenda}`));
    filtro.value = [...filtro.options].some((o) => o.value === antes) ? antes : '';
    pagina = 1;
    if (!painel.hidden) carrega();
  });
  return botao;
}
