// Profiles: the list (shared by the profile view, the vehicle's import and
// the fleet's source), browsing and editing one, saving any shown values as
// a new profile, deleting one under the name seen.
import { api, ErroApi } from './api.js';
import { confirma, pedeTexto } from './dialogo.js';
import { $, el, limpa, texto } from './dom.js';

export class Perfis {
  constructor() {
    this.lista = [];
    this.ouvintes = [];
  }

  aoMudar(f) {
    this.ouvintes.push(f);
    f(this.lista);
  }

  async atualiza() {
    const r = await api.get('/api/v1/perfis');
    this.lista = r.perfis;
    for (const f of this.ouvintes) f(this.lista);
    return this.lista;
  }
}

// "Gravar como perfil": the editor's values under a new name.
export function ferramentaGravarComoPerfil(editor, perfis, aoCriar) {
  const botao = el('button', { type: 'button', id: `gravar-perfil-${editor.tipo}` }, 'Gravar como perfil');
  botao.addEventListener('click', async () => {
    if (!editor.alvo) return;
    const nome = await pedeTexto('Gravar como novo perfil', 'Nome do perfil');
    if (nome === null) return;
    try {
      const r = await api.post('/api/v1/perfis', { nome, campos: editor.valores().filter((v) => v.valor !== '') });
      await perfis.atualiza();
      editor.avisa(`Perfil ${r.numero} “${r.nome}” gravado.`, 'ok');
      aoCriar?.(r.numero);
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      if (e.status === 422 && e.corpo.falhas) editor.mostraFalhasDosCampos(e);
      else editor.mostraFalha(e.message);
    }
  });
  return botao;
}

// The profile view: pick, open, step, delete.
export function ligaVisaoDePerfis(editor, perfis) {
  const escolha = $('escolha-perfil'), abrir = $('perfil-abrir'), apagar = $('perfil-apagar');
  const situacao = $('perfil-situacao');
  perfis.aoMudar((lista) => {
    const antes = escolha.value;
    limpa(escolha);
    for (const p of lista) escolha.append(el('option', { value: String(p.numero) }, `${p.nome} (${p.numero})`));
    if (lista.some((p) => String(p.numero) === antes)) escolha.value = antes;
    abrir.disabled = lista.length === 0;
  });

  const abre = async (numero) => {
    if (editor.sujo() && editor.alvo.numero !== numero && !(await confirma('Alterações não salvas',
      `O perfil ${editor.alvo.numero} tem alterações não salvas. Descartá-las?`, 'Descartar'))) return;
    try {
      await editor.carrega(numero);
      texto(situacao, '');
      escolha.value = String(numero);
      apagar.disabled = false;
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      editor.corpo.hidden = false;
      editor.mostraFalha(e.message);
    }
  };
  abrir.addEventListener('click', () => escolha.value && abre(Number(escolha.value)));
  escolha.addEventListener('keydown', (ev) => {
    if (ev.key === 'Enter' && escolha.value) abre(Number(escolha.value));
  });

  apagar.addEventListener('click', async () => {
    const alvo = editor.alvo;
    if (!alvo) return;
    if (!(await confirma('Apagar perfil', `Apagar o perfil ${alvo.numero} “${alvo.nome}”? Isto não se desfaz.`, 'Apagar')))
      return;
    try {
      const r = await api.apaga(`/api/v1/perfis/${alvo.numero}?nome=${encodeURIComponent(alvo.nome)}`);
      editor.alvo = null;
      editor.corpo.hidden = true;
      apagar.disabled = true;
      await perfis.atualiza();
      texto(situacao, r.mensagem);
    } catch (e) {
      if (!(e instanceof ErroApi)) throw e;
      editor.mostraFalha(e.message);
    }
  });
  return { abre };
}
