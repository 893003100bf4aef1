// Configuration files: the shown owner's file to download, and a file
// from this computer compared with it (differences and the rules' checks);
// nothing is saved by comparing.
import { api, caminhoDoAlvo, ErroApi } from './api.js';
import { el, limpa, texto } from './dom.js';

const LIMITE = 1024 * 1024;

export function ferramentasDeArquivo(editor) {
  const id = editor.tipo;
  const exportar = el('a', { class: 'botao', id: `exportar-${id}`, href: '#', download: '' }, 'Exportar arquivo');
  const escolha = el('input', { type: 'file', id: `arquivo-${id}`, accept: '.json,application/json', class: 'oculto-visual' });
  const rotulo = el('label', { for: escolha.id, class: 'botao' }, 'Comparar com arquivo…');
  const resultado = el('div', { class: 'rolagem' });
  const situacao = el('p', { class: 'situacao', id: `diferencas-situacao-${id}`, role: 'status' });
  const fechar = el('button', { type: 'button', class: 'pequeno' }, 'Fechar comparação');
  const painel = el('section', { class: 'painel-extra', id: `painel-diferencas-${id}`, hidden: true,
    'aria-label': 'Comparação com arquivo' }, el('h3', {}, 'Comparação com arquivo'), situacao, resultado, fechar);
  editor.extras.append(painel);
  fechar.addEventListener('click', () => {
    painel.hidden = true;
    rotulo.focus();
  });
  // Keyboard users reach the hidden file input through its label.
  rotulo.tabIndex = 0;
  rotulo.addEventListener('keydown', (ev) => {
    if (ev.key === 'Enter' || ev.key === ' ') {
      ev.preventDefault();
      escolha.click();
    }
  });

  editor.aoCarregar(() => {
    exportar.href = `${caminhoDoAlvo(editor.alvo)}/arquivo`;
  });

  escolha.addEventListener('change', async () => {
    const arquivo = escolha.files[0];
    escolha.value = '';
    if (!arquivo || !editor.alvo) return;
    painel.hidden = false;
    limpa(resultado);
    if (arquivo.size > LIMITE) return texto(situacao, `${arquivo.name}: grande demais para um arquivo de configuração (até 1 MB).`);
    try {
      const r = await api.post('/api/v1/diferencas', {
        alvo: { tipo: editor.tipo, numero: editor.alvo.numero }, arquivo: await arquivo.text(),
      });
      texto(situacao, `${arquivo.name}: ${r.mensagem}${r.aviso ? ` ${r.aviso}` : ''}`);
      resultado.append(tabelaDeDiferencas(r.diferencas), tabelaDeFalhas(r.falhas));
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      texto(situacao, `${arquivo.name}: ${e.message}`);
    }
  });
  return [exportar, rotulo, escolha];
}

function tabela(titulo, colunas, linhas) {
  if (!linhas.length) return '';
  return el('table', { class: 'tabela' }, el('caption', {}, titulo),
    el('thead', {}, el('tr', {}, colunas.map((c) => el('th', { scope: 'col' }, c)))),
    el('tbody', {}, linhas.map((l) => el('tr', {}, l.map((c) => el('td', {}, c))))));
}

function tabelaDeDiferencas(diferencas) {
  return tabela('Diferenças', ['Campo', 'No arquivo', 'Atual'],
    diferencas.map((d) => [`${d.secao}.${d.token} ${d.legenda}`, d.arquivo, d.atual]));
}

function tabelaDeFalhas(falhas) {
  return tabela('Falhas de validação dos valores do arquivo', ['Campo', 'Mensagem'],
    falhas.map((f) => [`${f.secao}.${f.token} ${f.legenda}`, f.mensagem]));
}
