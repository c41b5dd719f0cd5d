" quillo for Vim: fill Japanese mail with kinsoku and jump to what quillo
" reports. :help quillo tells the whole story.
"
"   :[range]QuilloReflow  re-fill the lines of a mail in place, each at its
"                         quoting depth (default: the whole buffer)
"   :[range]QuilloPost  post-process the lines (a reply text into mail)
"   :[range]QuilloPre   pre-process them (a received mail into a reply text)
"   :QuilloCheck        post-process the buffer without changing it and put
"                       the reports into the quickfix list
"
" The range commands put their reports into the quickfix list too (:cn,
" :copen). In mail buffers gq re-fills the lines it moves over with
" quillo --reflow, quoted or not ('formatexpr'); set g:quillo_no_formatexpr
" to leave it alone. Every run breaks at 'textwidth' (71 when it is 0).
" g:quillo_program names the program (default "quillo").
if exists('g:loaded_quillo')
  finish
endif
let g:loaded_quillo = 1

let s:sid = expand('<SID>')

function! s:program() abort
  return get(g:, 'quillo_program', 'quillo')
endfunction

" The break column: what Vim itself would wrap at, or quillo's own 71.
function! s:width() abort
  return &l:textwidth > 0 ? &l:textwidth : 71
endfunction

" Runs quillo with `args` on the lines first..last. Returns [status,
" output lines, report lines]; reports come from standard error alone, so
" they never mix with the text.
function! s:run(args, first, last) abort
  let errors = tempname()
  let command = shellescape(s:program()) . ' ' . a:args . ' --width=' . s:width()
  let out = systemlist('{ ' . command . ' 2>' . shellescape(errors) . '; }', getline(a:first, a:last))
  let status = v:shell_error
  let reports = filereadable(errors) ? readfile(errors) : []
  call delete(errors)
  return [status, out, reports]
endfunction

" Says why a run failed. Not :echoerr: inside 'formatexpr' an error makes
" Vim format the lines itself, which is what must not happen.
function! s:failed(status, reports) abort
  let v:errmsg = 'quillo: exit status ' . a:status . ', the text is unchanged'
  echohl ErrorMsg
  for report in a:reports
    echomsg report
  endfor
  echomsg v:errmsg
  echohl None
endfunction

" The first line of a mail's body: a draft begins with header fields and
" their continuation lines, up to the first empty line; anything else is
" all body.
function! s:body() abort
  if &filetype !=# 'mail' || getline(1) !~# '^\%(From \|[!-9;-~]\+:\)'
    return 1
  endif
  for lnum in range(2, line('$'))
    let text = getline(lnum)
    if text ==# ''
      return lnum + 1
    elseif text !~# '^\%([!-9;-~]\+:\|[ \t]\)'
      return 1
    endif
  endfor
  return 1
endfunction

" The reports as quickfix items: "<stdin>:N: warning: ..." is line N of
" the range (or, after a run that fills, the output line it names),
" and no further than lastLine.
function! s:items(reports, first, lastLine, useOutputLine) abort
  let items = []
  for report in a:reports
    let m = matchlist(report, '^\(.\{-}\):\(\d\+\): warning: \(.*\)$')
    if empty(m)
      call add(items, {'text': report, 'valid': 0})
      continue
    endif
    let item = {'text': m[3], 'type': 'W'}
    if m[1] ==# '<stdin>'
      let line = str2nr(m[2])
      let output = matchlist(m[3], '(output line \(\d\+\))$')
      if a:useOutputLine && !empty(output)
        let line = str2nr(output[1])
      endif
      let item.bufnr = bufnr('%')
      let item.lnum = min([a:first - 1 + line, a:lastLine])
    else
      let item.filename = m[1]
      let item.lnum = str2nr(m[2])
    endif
    call add(items, item)
  endfor
  return items
endfunction

function! s:report(items) abort
  call setqflist([], 'r', {'title': 'quillo', 'items': a:items})
  if !empty(a:items)
    echohl WarningMsg | echo 'quillo: ' . len(a:items) . ' report(s); :copen lists them' | echohl None
  endif
endfunction

function! s:replace(first, last, lines) abort
  " Added behind the lines first, so that a whole buffer leaves no empty line.
  call append(a:last, a:lines)
  call deletebufline('%', a:first, a:last)
endfunction

" Runs a filter over first..last and replaces them with what it wrote;
" nothing is replaced by a run that did not finish. Returns [the number of
" lines written (-1 when it failed), report lines].
function! s:filter(args, first, last) abort
  let [status, out, reports] = s:run(a:args, a:first, a:last)
  if status != 0
    call s:failed(status, reports)
    return [-1, reports]
  endif
  if out !=# getline(a:first, a:last)
    call s:replace(a:first, a:last, out)
  endif
  return [len(out), reports]
endfunction

function! s:command(args, first, last) abort
  let view = winsaveview()
  let [written, reports] = s:filter(a:args, a:first, a:last)
  call winrestview(view)
  if written >= 0
    call s:report(s:items(reports, a:first, a:first + written - 1, a:args !~# '--pre'))
  endif
endfunction

function! s:check() abort
  let first = s:body()
  let [status, out, reports] = s:run('--post', first, line('$'))
  call s:report(s:items(reports, first, line('$'), 0))
endfunction

command! -range=% -bar QuilloReflow call s:command('--reflow', <line1>, <line2>)
command! -range=% -bar QuilloPost call s:command('--post', <line1>, <line2>)
command! -range=% -bar QuilloPre call s:command('--pre', <line1>, <line2>)
command! -bar QuilloCheck call s:check()

" gq in a mail buffer. Its reports are left to :QuilloCheck, so that the
" quickfix list is not replaced at every paragraph.
function! s:formatexpr() abort
  " Typing past 'textwidth': Vim breaks the line itself, without a run of
  " quillo at every character.
  if !empty(v:char) || mode() =~# '^[iR]'
    return 1
  endif
  let [written, reports] = s:filter('--reflow', v:lnum, v:lnum + v:count - 1)
  " Where gq leaves the cursor: the first non-blank of the last line.
  let last = written > 0 ? v:lnum + written - 1 : v:lnum + v:count - 1
  call cursor(last, max([1, match(getline(last), '\S') + 1]))
  return 0
endfunction

let s:told = 0

function! s:mail() abort
  if get(g:, 'quillo_no_formatexpr', 0)
    return
  endif
  if !executable(s:program())
    if !s:told
      let s:told = 1
      echohl WarningMsg
      echomsg 'quillo: ' . s:program() . ' is not executable; gq in mail is left to Vim'
      echohl None
    endif
    return
  endif
  let &l:formatexpr = s:sid . 'formatexpr()'
  " So that a buffer whose filetype changes from mail formats as before.
  if get(b:, 'undo_ftplugin', '') !~# 'formatexpr<'
    let b:undo_ftplugin = (exists('b:undo_ftplugin') ? b:undo_ftplugin . ' | ' : '') . 'setlocal formatexpr<'
  endif
endfunction

augroup quillo
  autocmd!
  autocmd FileType mail call s:mail()
augroup END
