// Finding a vehicle: by number, or by part of its name, tracker model or
// firmware with a list as one types; the arrows step to the previous and
// next number, as the window's do.
import { api, consulta, ErroApi } from './api.js';
import { confirma } from './dialogo.js';
import { $, el, limpa, plural, texto } from './dom.js';

const ESPERA_MS = 150;

export function ligaBusca(editor) {
  const entrada = $('busca-veiculo'), lista = $('sugestoes-veiculo'), situacao = $('busca-situacao');
  let itens = [], ativo = -1, pedido = 0, relogio = 0;

  const fecha = () => {
    lista.hidden = true;
    entrada.setAttribute('aria-expanded', 'false');
    entrada.removeAttribute('aria-activedescendant');
    ativo = -1;
  };

  const marca = (i) => {
    ativo = i;
    [...lista.children].forEach((li, j) => li.setAttribute('aria-selected', String(j === i)));
    if (i >= 0) {
      entrada.setAttribute('aria-activedescendant', lista.children[i].id);
      lista.children[i].scrollIntoView({ block: 'nearest' });
    } else entrada.removeAttribute('aria-activedescendant');
  };

  const abre = async (numero, sentido = '=') => {
    if (editor.sujo() && !(await confirma('Alterações não salvas',
      `O veículo ${editor.alvo.numero} tem alterações não salvas. Descartá-las?`, 'Descartar'))) return;
    fecha();
    try {
      const dados = await editor.carrega(numero, sentido);
      entrada.value = String(dados.alvo.numero);
      texto(situacao, '');
      history.replaceState(null, '', `#veiculo=${dados.alvo.numero}`);
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      texto(situacao, e.message); // the vehicle shown, if any, stays as it was
    }
  };

  const mostra = (veiculos, total) => {
    limpa(lista);
    itens = veiculos;
    veiculos.forEach((v, i) => {
      const li = el('li', { role: 'option', id: `sugestao-${v.numero}`, 'aria-selected': 'false',
        onmousedown: (ev) => ev.preventDefault(), onclick: () => abre(v.numero) },
      el('span', { class: 'num' }, String(v.numero)), ' ', el('span', { class: 'nome' }, v.nome), ' ',
      el('span', { class: 'det' }, `rastreador ${v.rastreador}, firmware ${v.versao}`),
      v.editavel ? '' : el('span', { class: 'det' }, ' · não editável'));
      lista.append(li);
    });
    if (total > veiculos.length)
      lista.append(el('li', { role: 'presentation', class: 'mais' }, `e mais ${total - veiculos.length}; refine a busca`));
    if (!veiculos.length) lista.append(el('li', { role: 'presentation', class: 'mais' }, 'Nenhum veículo encontrado.'));
    lista.hidden = false;
    entrada.setAttribute('aria-expanded', 'true');
    marca(-1);
  };

  const busca = async () => {
    const t = entrada.value.trim();
    if (!t) return fecha();
    const meu = ++pedido;
    try {
      const r = await api.get(`/api/v1/veiculos${consulta({ texto: t, tamanho: 20 })}`);
      if (meu === pedido && entrada.value.trim() === t) mostra(r.veiculos, r.total);
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
    }
  };

  entrada.addEventListener('input', () => {
    clearTimeout(relogio);
    relogio = setTimeout(busca, ESPERA_MS);
  });
  entrada.addEventListener('blur', () => setTimeout(fecha, 100));
  entrada.addEventListener('keydown', (ev) => {
    const n = itens.length;
    if (ev.key === 'ArrowDown' && n) {
      ev.preventDefault();
      if (lista.hidden) lista.hidden = false;
      marca((ativo + 1) % n);
    } else if (ev.key === 'ArrowUp' && n) {
      ev.preventDefault();
      marca((ativo - 1 + n) % n);
    } else if (ev.key === 'Escape') {
      fecha();
    } else if (ev.key === 'Enter') {
      ev.preventDefault();
      clearTimeout(relogio);
      const t = entrada.value.trim();
      if (ativo >= 0) abre(itens[ativo].numero);
      else if (/^-?\d+$/.test(t)) abre(Number(t));
      else if (itens.length === 1) abre(itens[0].numero);
      else busca();
    }
  });

  const passo = (sentido) => {
    const n = editor.alvo?.numero ?? (Number(entrada.value) || 0);
    abre(n, sentido);
  };
  $('veiculo-anterior').addEventListener('click', () => passo('<'));
  $('veiculo-proximo').addEventListener('click', () => passo('>'));

  return { abre };
}

// Import of a profile into the vehicle: its values as unsaved edits, by the
// server's rule (a field the profile lacks is emptied, and named).
export function ferramentaDeImportar(editor, perfis) {
  const escolha = el('select', { id: 'importar-perfil-escolha', 'aria-label': 'Perfil a importar' });
  const botao = el('button', { type: 'button', id: 'importar-perfil' }, 'Importar perfil');
  perfis.aoMudar((lista) => {
    limpa(escolha);
    for (const p of lista) escolha.append(el('option', { value: String(p.numero) }, `${p.nome} (${p.numero})`));
    botao.disabled = lista.length === 0;
  });
  editor.aoCarregar(() => {
    botao.disabled = editor.alvo.editavel === false || escolha.options.length === 0;
  });
  botao.addEventListener('click', async () => {
    if (!escolha.value || !editor.alvo) return;
    try {
      const previa = await api.get(`/api/v1/veiculos/${editor.alvo.numero}/importacao/${escolha.value}`);
      const { postos, ignorados } = editor.poeAlteracoes(previa.campos, { vazios: true });
      const nome = previa.perfil.nome;
      editor.avisa(`Perfil “${nome}” importado: ${plural(postos, 'campo alterado', 'campos alterados')}` +
        (ignorados ? `, ${plural(ignorados, 'somente leitura deixado como estava', 'somente leitura deixados como estavam')}` : '') +
        '.' + (previa.aviso ? ` ${previa.aviso}` : '') + ' Confira e salve.', previa.aviso ? 'atencao' : '');
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      editor.mostraFalha(e.message);
    }
  });
  return el('span', { class: 'ferramenta' }, escolha, botao);
}
