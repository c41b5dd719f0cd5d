;;; quillo.el --- Fill Japanese mail with quillo  -*- lexical-binding: t -*-

;;; Commentary:
;; Commands over the quillo filters:
;;   M-x quillo-fill-paragraph  re-fill the paragraph at point, quoted text
;;                              at its depth, with kinsoku (a mail's M-q)
;;   M-x quillo-reflow-region   re-fill the region of a mail being written,
;;                              each line at its quoting depth
;;   M-x quillo-post-region     post-process the region (a reply text into mail)
;;   M-x quillo-pre-region      pre-process it (a received mail into a reply text)
;; The filling commands (all but pre-processing) fill at `fill-column'.
;; The text is replaced only when quillo succeeded; when it is missing or
;; fails, the buffer stays as it was.  In a mail buffer (see
;; `quillo-mail-modes') the header block, up to the first empty line or
;; `mail-header-separator', is left as it is.
;;
;; quillo's reports go to the *quillo* buffer, in compilation mode, so that
;; `next-error' (M-g n) jumps to each; it is shown only when there are
;; reports, and a run without any takes an earlier one away.
;;
;; Load with (require 'quillo) after adding this file's directory to
;; `load-path'.  To re-fill paragraphs with quillo, bind the command:
;;   (define-key message-mode-map (kbd "M-q") #'quillo-fill-paragraph)
;; or let M-q (`fill-paragraph') use it in a mode:
;;   (add-hook 'message-mode-hook
;;             (lambda () (setq-local fill-paragraph-function #'quillo-fill-paragraph)))
;; As `fill-paragraph-function' it leaves a mail's headers to Emacs's own
;; filling.

;;; Code:

(require 'cl-lib)
(require 'compile)

(defgroup quillo nil
  "Fill Japanese mail with quillo."
  :group 'mail)

(defcustom quillo-program "quillo"
  "The quillo program."
  :type 'string)

(defcustom quillo-mail-modes '(message-mode mail-mode)
  "Major modes whose buffers begin with a mail's header block.
The commands leave that block, up to the first empty line or
`mail-header-separator', as it is."
  :type '(repeat symbol))

;; "FILE:LINE: warning: MESSAGE", as quillo's filters report.
(add-to-list 'compilation-error-regexp-alist-alist
             '(quillo "^\\([^:\n]+\\):\\([0-9]+\\): warning: " 1 2 nil 1))
(add-to-list 'compilation-error-regexp-alist 'quillo)

(defvar-local quillo--source nil
  "In *quillo*: (BUFFER . NAME), the buffer the reports are on and its name there.")

(defun quillo--source-buffer (name)
  "The buffer the reports call NAME, when it is the one they are on; else NAME."
  (if (and (equal name (cdr quillo--source)) (buffer-live-p (car quillo--source)))
      (car quillo--source)
    name))

(defun quillo--body-start ()
  "Where the body of a mail buffer begins, or nil when the buffer is no mail.
A mail begins with a header field; its header block ends with the first
empty line or `mail-header-separator'."
  (when (apply #'derived-mode-p quillo-mail-modes)
    (save-excursion
      (save-restriction
        (widen)
        (goto-char (point-min))
        (when (looking-at "[!-9;-~]+:")
          (let ((separator (or (bound-and-true-p mail-header-separator) "")))
            (if (re-search-forward (concat "^\\(?:" (regexp-quote separator) "\\)?$") nil t)
                (line-beginning-position 2)
              (point-max))))))))

(defun quillo--reports (file first last use-output-line)
  "Show the reports in FILE, or take an earlier *quillo* away when there are none.
A report on standard input is put at its line of the region, which now
holds lines FIRST..LAST of the current buffer (at the output line it
names, when USE-OUTPUT-LINE), and names that buffer."
  (let ((buffer (get-buffer "*quillo*")))
    (if (not (and file (> (file-attribute-size (file-attributes file)) 0)))
        (when buffer
          ;; Stale reports would send M-g n to lines that no longer hold them.
          ;; Deleting a window makes the selected window's buffer current.
          (save-current-buffer
            (dolist (window (get-buffer-window-list buffer nil t))
              (quit-window nil window))
            (kill-buffer buffer))
          nil)
      (let ((directory default-directory)
            (name (or (and buffer-file-name (file-name-nondirectory buffer-file-name))
                      (buffer-name)))
            (from (current-buffer)))
        (setq buffer (get-buffer-create "*quillo*"))
        (with-current-buffer buffer
          (let ((inhibit-read-only t))
            (erase-buffer)
            (insert-file-contents file)
            (goto-char (point-min))
            ;; A first line of its own, so that `next-error' starts at the first report.
            (insert (format "quillo reports on %s:\n" name))
            (while (re-search-forward "^<stdin>:\\([0-9]+\\):.*?\\(?:(output line \\([0-9]+\\))\\)?$" nil t)
              (let* ((line (string-to-number (or (and use-output-line (match-string 2)) (match-string 1))))
                     (at (min (+ first line -1) last)))
                (save-excursion
                  (goto-char (match-beginning 0))
                  (delete-region (point) (match-end 1))
                  (insert name ":" (number-to-string at))))))
          (setq default-directory directory)
          (compilation-mode)
          ;; A mail being written often visits no file: jump to its buffer.
          (setq quillo--source (cons from name))
          (setq-local compilation-parse-errors-filename-function #'quillo--source-buffer)
          (setq next-error-last-buffer buffer))
        (display-buffer buffer)
        buffer))))

(defun quillo--filter (mode start end)
  "Replace START..END by quillo's MODE run over it; return the exit status.
A mail's header block is left out of the region.  The text is replaced
only when quillo succeeded."
  (let ((body (quillo--body-start)))
    (when body
      (setq start (max start body)))
    (when (>= start end)
      (user-error "The region holds only the mail's headers"))
    (let* ((errors (make-temp-file "quillo"))
           (output (generate-new-buffer " *quillo output*"))
           (text (buffer-substring-no-properties start end))
           (args (if (equal mode "--pre")
                     (list mode)
                   (list mode (format "--width=%d" fill-column))))
           (first (line-number-at-pos start t))
           (lines (lambda (text) (+ (cl-count ?\n text) (if (string-suffix-p "\n" text) 0 1)))))
      (unwind-protect
          (let* ((status
                  (condition-case failure
                      (with-current-buffer output
                        (insert text)
                        (let ((coding-system-for-read 'utf-8-unix)
                              (coding-system-for-write 'utf-8-unix))
                          (apply #'call-process-region (point-min) (point-max) quillo-program
                                 t (list t errors) nil args)))
                    (file-error
                     (quillo--reports nil 0 0 nil)
                     (signal (car failure) (cdr failure)))))
                 (done (eql status 0))
                 (result (with-current-buffer output
                           ;; A region that ends inside a line is given no line end.
                           (when (and done (not (string-suffix-p "\n" text))
                                      (eq (char-before (point-max)) ?\n))
                             (delete-char -1))
                           (buffer-string)))
                 (shown (quillo--reports errors first
                                         (+ first (funcall lines (if done result text)) -1)
                                         (and done (not (equal mode "--pre"))))))
            (unless done
              (error "quillo %s failed (exit status %s)%s; the text is unchanged"
                     mode status (if shown ", see *quillo*" "")))
            (unless (equal result text)
              (save-restriction
                (narrow-to-region start end)
                ;; Only what changed is replaced, so point and markers stay near their text.
                (replace-buffer-contents output)))
            status)
        (kill-buffer output)
        (delete-file errors)))))

(defun quillo--line-depth ()
  "The quoting depth of the line at point, or nil when it holds no text to fill.
Neither an empty line nor a signature separator does, whatever its quote marks."
  (save-excursion
    (beginning-of-line)
    (looking-at "\\(\\(?:>[ \t]?\\)*\\)\\(.*\\)$")
    (let ((marks (match-string 1))
          (rest (match-string 2)))
      (unless (string-match-p "\\`\\(?:[ \t]*\\|-- ?\\)\\'" rest)
        (cl-count ?> marks)))))

(defun quillo--paragraph-bounds ()
  "The paragraph at point, or after it between paragraphs, as (START . END).
Its lines all hold text at one quoting depth; in a mail, the filter
leaves out the header lines it may take in.  Nil in a mail's header
block, or when no paragraph follows."
  (let ((body (quillo--body-start)))
    (save-excursion
      (unless (and body (< (point) body))
        (unless (quillo--line-depth)
          (skip-chars-forward "> \t\n"))
        (let ((depth (quillo--line-depth)))
          (when depth
            (cons (progn
                    (beginning-of-line)
                    (while (and (not (bobp))
                                (save-excursion (forward-line -1) (eql (quillo--line-depth) depth)))
                      (forward-line -1))
                    (point))
                  (progn
                    (forward-line 1)
                    (while (and (not (eobp)) (eql (quillo--line-depth) depth))
                      (forward-line 1))
                    (point)))))))))

;;;###autoload
(defun quillo-fill-paragraph (&optional _justify region)
  "Re-fill the paragraph at point with quillo at `fill-column', with kinsoku.
The paragraph is the lines around point that hold text at its quoting
depth (between paragraphs, the next one); it is filled at that depth
with `quillo --reflow' and replaced only when quillo succeeded.  When
called interactively with an active region (REGION), re-fill the region.
As `fill-paragraph-function' it returns nil in a mail's header block,
so that the usual filling takes over there, and t otherwise."
  (interactive (list nil t))
  (if (and region (use-region-p))
      (progn (quillo-reflow-region (region-beginning) (region-end)) t)
    (let ((bounds (quillo--paragraph-bounds))
          (body (quillo--body-start)))
      (when bounds
        (quillo--filter "--reflow" (car bounds) (cdr bounds)))
      (not (and body (< (point) body))))))

;;;###autoload
(defun quillo-reflow-region (start end)
  "Re-fill the region from START to END with quillo, keeping each line's depth."
  (interactive "r")
  (quillo--filter "--reflow" start end))

;;;###autoload
(defun quillo-post-region (start end)
  "Post-process the region from START to END with quillo."
  (interactive "r")
  (quillo--filter "--post" start end))

;;;###autoload
(defun quillo-pre-region (start end)
  "Pre-process the region from START to END with quillo."
  (interactive "r")
  (quillo--filter "--pre" start end))

(provide 'quillo)
;;; quillo.el ends here
